// Match copies inside the dictionary that give the bytes of a copy made one
// byte at a time, in increasing order, yet move eight or sixteen at once.
// None writes past the end of the match: the bytes there are the oldest of
// the dictionary, and a later match may still refer to them.
#pragma once

#include <cstdint>
#include <cstring>

inline void CopyEight(unsigned char* to, const unsigned char* from) {
  uint64_t word;
  memcpy(&word, from, 8);
  memcpy(to, &word, 8);
}

inline void CopySixteen(unsigned char* to, const unsigned char* from) {
  unsigned char piece[16];
  memcpy(piece, from, 16);
  memcpy(to, piece, 16);
}

// Fewer than sixteen bytes that do not overlap their source: two pieces
// from both ends, overlapping each other in the middle.
inline void CopyShort(unsigned char* to, const unsigned char* from, unsigned length) {
  if (length >= 8) {
    CopyEight(to, from);
    CopyEight(to + length - 8, from + length - 8);
  } else if (length >= 4) {
    uint32_t a, b;
    memcpy(&a, from, 4);
    memcpy(&b, from + length - 4, 4);
    memcpy(to, &a, 4);
    memcpy(to + length - 4, &b, 4);
  } else {
    for (unsigned k = 0; k < length; k++) to[k] = from[k];
  }
}

// k % back for back 1 to 7: the byte of the pattern at offset k.
inline constexpr uint8_t PatternIndex[8][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 1, 0, 1, 0, 1}, {0, 1, 2, 0, 1, 2, 0, 1},
    {0, 1, 2, 3, 0, 1, 2, 3}, {0, 1, 2, 3, 4, 0, 1, 2}, {0, 1, 2, 3, 4, 5, 0, 1}, {0, 1, 2, 3, 4, 5, 6, 0}};

// Eight bytes of the pattern that repeats with period back (1 to 7), as it
// starts at from + back; *step is the largest multiple of the period that
// fits in eight bytes, the distance at which the same eight bytes recur.
inline uint64_t PatternOf(const unsigned char* from, unsigned back, unsigned* step) {
  if (back == 1) {
    *step = 8;
    return from[0] * 0x0101010101010101ull;
  }
  unsigned char bytes[8];
  for (unsigned i = 0; i < 8; i++) bytes[i] = from[PatternIndex[back][i]];
  uint64_t pattern;
  memcpy(&pattern, bytes, 8);
  *step = 8 - 8 % back;
  return pattern;
}

// Fewer than eight bytes back the source overlaps the bytes being written,
// which then repeat with that period. Eight bytes of the pattern are built
// once and stored at steps of the largest multiple of the period that fits
// in eight; the last few bytes follow one at a time.
inline void FillPattern(unsigned char* to, unsigned back, unsigned length) {
  const unsigned char* from = to - back;
  if (length < 8) {
    for (unsigned k = 0; k < length; k++) to[k] = from[k];
    return;
  }
  unsigned step;
  uint64_t pattern = PatternOf(from, back, &step);
  unsigned k = 0;
  for (; k + 8 <= length; k += step) memcpy(to + k, &pattern, 8);
  for (; k < length; k++) to[k] = to[k - back];
}

// The source lies back bytes before to, and neither runs past the end of
// the dictionary. A piece read at least as far back as it is wide holds only
// finished bytes; the last piece ends exactly at the match's end and writes
// again, with the same values, bytes the one before it wrote.
inline void CopyBehind(unsigned char* to, uint32_t back, unsigned length) {
  const unsigned char* from = to - back;
  if (back >= 16) {
    if (length < 16) return CopyShort(to, from, length);
    for (unsigned k = 0; k + 16 < length; k += 16) CopySixteen(to + k, from + k);
    CopySixteen(to + length - 16, from + length - 16);
  } else if (back >= 8) {
    if (length < 8) return CopyShort(to, from, length);
    for (unsigned k = 0; k + 8 < length; k += 8) CopyEight(to + k, from + k);
    CopyEight(to + length - 8, from + length - 8);
  } else {
    FillPattern(to, back, length);
  }
}

// The source lies ahead of to (a distance that reached around the
// dictionary): every byte read is still the old one, as long as each piece
// is read before it is written, so pieces go forward with no overlapping end.
inline void CopyAhead(unsigned char* to, const unsigned char* from, unsigned length) {
  unsigned k = 0;
  for (; k + 8 <= length; k += 8) CopyEight(to + k, from + k);
  for (; k < length; k++) to[k] = from[k];
}

// For the decoder's fast loop, which keeps sixteen bytes of room behind
// every match: pieces are stored whole, up to fifteen bytes past the match's
// end, and those bytes are put back afterwards. Fewer branches than pieces
// cut to the length; the same bytes in the end.
#define OvershootRoom 16

inline void CopyBehindOvershooting(unsigned char* to, uint32_t back, unsigned length) {
  unsigned char kept[OvershootRoom];
  memcpy(kept, to + length, OvershootRoom);
  const unsigned char* from = to - back;
  unsigned k = 0;
  if (back >= 16) {
    do {
      CopySixteen(to + k, from + k);
      k += 16;
    } while (k < length);
  } else if (back >= 8) {
    do {
      CopyEight(to + k, from + k);
      k += 8;
    } while (k < length);
  } else {
    unsigned step;
    uint64_t pattern = PatternOf(from, back, &step);
    do {
      memcpy(to + k, &pattern, 8);
      k += step;
    } while (k < length);
  }
  memcpy(to + length, kept, OvershootRoom);
}

// The source lies ahead of to (a distance that reached around the
// dictionary), and the pieces read stay inside the dictionary. Every piece
// is read before anything at or beyond it is written, so every byte read is
// still the old one, even where source and match overlap; the room behind
// the match is put back as it was.
inline void CopyAheadOvershooting(unsigned char* to, const unsigned char* from, unsigned length) {
  unsigned char kept[OvershootRoom];
  memcpy(kept, to + length, OvershootRoom);
  unsigned k = 0;
  do {
    CopySixteen(to + k, from + k);
    k += 16;
  } while (k < length);
  memcpy(to + length, kept, OvershootRoom);
}
