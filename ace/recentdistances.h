// The four distances a method-1 stream remembers, most recent first, and
// the shortest match each kind of distance carries: a length symbol counts
// from there. The decoder and the builder's parsers keep them alike, or the
// builder would write matches the decoder reads back elsewhere.
#pragma once

#include <array>
#include <cstdint>

using RecentDistanceList = std::array<uint32_t, 4>;

// Symbols 256..259: the k-th most recent distance (0..3), moved to the
// front. Constant indices only, so that the decoder's fast loop keeps the
// list in registers.
inline uint32_t ReuseRecentDistance(RecentDistanceList& recent, unsigned k) {
  uint32_t d = recent[0];
  switch (k) {
    case 1:
      d = recent[1];
      recent[1] = recent[0];
      break;
    case 2:
      d = recent[2];
      recent[2] = recent[1];
      recent[1] = recent[0];
      break;
    case 3:
      d = recent[3];
      recent[3] = recent[2];
      recent[2] = recent[1];
      recent[1] = recent[0];
      break;
  }
  recent[0] = d;
  return d;
}

// Symbols 260..282: a new distance, which pushes the oldest out.
inline void RememberNewDistance(RecentDistanceList& recent, uint32_t d) {
  recent[3] = recent[2];
  recent[2] = recent[1];
  recent[1] = recent[0];
  recent[0] = d;
}

// The shortest match for the k-th remembered distance, and for a new coded
// distance d (the match starts d + 1 bytes back).
inline constexpr unsigned ReuseLengthBase(unsigned k) { return k <= 1 ? 2 : 3; }
inline constexpr unsigned NewLengthBase(uint32_t d) { return 2 + (d > 255) + (d > 8191); }
