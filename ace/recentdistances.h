// The four distances a method-1 stream remembers, most recent first, and
// the shortest match each kind of distance carries: a length symbol counts
// from there. The decoder and the builder's parsers keep them alike, or the
// builder would write matches the decoder reads back elsewhere.
#pragma once

#include <array>
#include <cstdint>

using RecentDistanceList = std::array<uint32_t, 4>;

// Symbols 256..259: the k-th most recent distance (0..3), moved to the
// front. The list as four words, which the decoder's fast loop keeps in
// registers.
inline uint32_t ReuseRecentDistance(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t& d3, unsigned k) {
  uint32_t d = d0;
  switch (k) {
    case 1:
      d = d1;
      d1 = d0;
      break;
    case 2:
      d = d2;
      d2 = d1;
      d1 = d0;
      break;
    case 3:
      d = d3;
      d3 = d2;
      d2 = d1;
      d1 = d0;
      break;
  }
  d0 = d;
  return d;
}

// Symbols 260..282: a new distance, which pushes the oldest out.
inline void RememberNewDistance(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t& d3, uint32_t d) {
  d3 = d2;
  d2 = d1;
  d1 = d0;
  d0 = d;
}

inline uint32_t ReuseRecentDistance(RecentDistanceList& r, unsigned k) {
  return ReuseRecentDistance(r[0], r[1], r[2], r[3], k);
}

inline void RememberNewDistance(RecentDistanceList& r, uint32_t d) { RememberNewDistance(r[0], r[1], r[2], r[3], d); }

// The shortest match for the k-th remembered distance, and for a new coded
// distance d (the match starts d + 1 bytes back).
inline constexpr unsigned ReuseLengthBase(unsigned k) { return k <= 1 ? 2 : 3; }
inline constexpr unsigned NewLengthBase(uint32_t d) { return 2 + (d > 255) + (d > 8191); }
