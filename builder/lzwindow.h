// The bytes a compressor can see at once: a dictionary's worth of history
// before the parse position and the bytes read ahead of it, in one buffer
// that slides forward as input arrives, with hash chains over four-byte
// prefixes to find earlier occurrences.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

inline constexpr int AceDictionaryBits = 20;
inline constexpr uint32_t AceDictionarySize = 1u << AceDictionaryBits;
// Matches start at most this far back (the byte d + 1 back with d below the
// dictionary size), so source and destination never meet in the dictionary.
inline constexpr uint32_t LzMaxBack = AceDictionarySize - 1;
inline constexpr int LzMaxMatch = 259;

struct LzWindow {
  // Room for the dictionary, a piece of input being parsed and the next
  // piece arriving; a slide keeps the dictionary's worth behind keepFrom.
  static constexpr size_t PieceSize = size_t{256} << 10;
  static constexpr size_t Capacity = AceDictionarySize + 3 * PieceSize;
  static constexpr int HashBits = 17;
  static constexpr int NearHashBits = 14;

  std::vector<unsigned char> bytes = std::vector<unsigned char>(Capacity);
  uint64_t base = 0;  // stream position of bytes[0]
  size_t filled = 0;  // bytes[0 .. filled) hold input
  // Buffer indices, -1 for none; chain[(base + i) & mask] links i to the
  // previous index with the same hash, near[] holds the latest index of a
  // three-byte prefix for short matches.
  std::vector<int32_t> head = std::vector<int32_t>(size_t{1} << HashBits, -1);
  std::vector<int32_t> chain = std::vector<int32_t>(AceDictionarySize, -1);
  std::vector<int32_t> near = std::vector<int32_t>(size_t{1} << NearHashBits, -1);
  size_t insertedUpTo = 0;

  uint32_t Load32(size_t i) const {
    uint32_t v;
    std::memcpy(&v, bytes.data() + i, 4);
    return v;
  }
  static uint32_t Hash(uint32_t four) { return (four * 2654435761u) >> (32 - HashBits); }
  static uint32_t NearHash(uint32_t four) { return ((four & 0xFFFFFF) * 2246822519u) >> (32 - NearHashBits); }
  int32_t& Link(size_t i) { return chain[(base + i) & (AceDictionarySize - 1)]; }
  int32_t Link(size_t i) const { return chain[(base + i) & (AceDictionarySize - 1)]; }

  // Enters every index below upTo whose four bytes are in the buffer.
  void InsertUpTo(size_t upTo) {
    size_t last = filled >= 3 ? std::min(upTo, filled - 3) : 0;
    for (; insertedUpTo < last; ++insertedUpTo) {
      uint32_t four = Load32(insertedUpTo);
      int32_t& h = head[Hash(four)];
      Link(insertedUpTo) = h;
      h = static_cast<int32_t>(insertedUpTo);
      near[NearHash(four)] = static_cast<int32_t>(insertedUpTo);
    }
  }

  // Length of the common run at i and source, up to limit bytes, compared
  // eight bytes at a time.
  int MatchLength(size_t i, size_t source, int limit) const {
    const unsigned char* a = bytes.data() + source;
    const unsigned char* b = bytes.data() + i;
    int n = 0;
    while (n + 8 <= limit) {
      uint64_t x, y;
      std::memcpy(&x, a + n, 8);
      std::memcpy(&y, b + n, 8);
      if (x != y) {
        uint64_t differ = x ^ y;  // the first differing byte is the first in memory
        int bit = std::endian::native == std::endian::little ? std::countr_zero(differ) : std::countl_zero(differ);
        return n + bit / 8;
      }
      n += 8;
    }
    while (n < limit && a[n] == b[n]) ++n;
    return n;
  }

  // Appends count bytes (at most PieceSize), first sliding the buffer so
  // that it keeps the dictionary's worth of bytes before index keepFrom.
  void Append(const unsigned char* input, size_t count, size_t keepFrom);

 private:
  void Slide(size_t shift);
};
