// The bytes a compressor can see at once: a dictionary's worth of history
// before the parse position and the bytes read ahead of it, in one buffer
// that slides forward as input arrives, with a hash table of rows to find
// earlier occurrences of four-byte prefixes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

inline constexpr int AceDictionaryBits = 20;
inline constexpr uint32_t AceDictionarySize = 1u << AceDictionaryBits;
// Matches start at most this far back (the byte d + 1 back with d below the
// dictionary size), so source and destination never meet in the dictionary.
inline constexpr uint32_t LzMaxBack = AceDictionarySize - 1;
inline constexpr int LzMaxMatch = 259;

// The latest positions whose four bytes hash to one row, each with eight
// more bits of the hash: the candidates for a position are all known after
// one row is read, and their bytes are fetched side by side rather than one
// link after the other.
struct LzRow {
  static constexpr int Entries = 32;
  uint8_t tags[Entries];
  int32_t at[Entries];  // buffer indices, -1 for none
};

// Bit k set where tags[k] equals tag.
inline uint32_t MatchingTags(const uint8_t* tags, uint8_t tag) {
#if defined(__SSE2__)
  static_assert(LzRow::Entries == 32);
  const __m128i want = _mm_set1_epi8(static_cast<char>(tag));
  __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tags));
  __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tags + 16));
  uint32_t lowBits = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, want)));
  uint32_t highBits = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, want)));
  return lowBits | (highBits << 16);
#else
  uint32_t bits = 0;
  for (int k = 0; k < LzRow::Entries; ++k) bits |= uint32_t{tags[k] == tag} << k;
  return bits;
#endif
}

struct LzWindow {
  // Room for the dictionary, a piece of input being parsed and the next
  // piece arriving; a slide keeps the dictionary's worth behind keepFrom.
  static constexpr size_t PieceSize = size_t{256} << 10;
  static constexpr size_t Capacity = AceDictionarySize + 3 * PieceSize;
  static constexpr int RowBits = 15;
  static constexpr int NearHashBits = 14;
  static constexpr size_t Ahead = 16;
  static constexpr int FarHashBits = 17;

  std::vector<unsigned char> bytes = std::vector<unsigned char>(Capacity);
  uint64_t base = 0;  // stream position of bytes[0]
  size_t filled = 0;  // bytes[0 .. filled) hold input
  std::vector<LzRow> rows = std::vector<LzRow>(size_t{1} << RowBits, EmptyRow());
  std::vector<uint8_t> newest = std::vector<uint8_t>(size_t{1} << RowBits, 0);  // entry of each row's latest
  // The latest index of a three-byte prefix, for short matches close by.
  std::vector<int32_t> near = std::vector<int32_t>(size_t{1} << NearHashBits, -1);
  // With UseFar, the latest index of an eight-byte prefix: a long match
  // further back than a busy row reaches.
  std::vector<int32_t> far;
  void UseFar() { far.assign(size_t{1} << FarHashBits, -1); }
  size_t insertedUpTo = 0;

  uint32_t Load32(size_t i) const {
    uint32_t v;
    std::memcpy(&v, bytes.data() + i, 4);
    return v;
  }
  static uint32_t Hash(uint32_t four) { return four * 2654435761u; }
  static uint32_t RowOf(uint32_t hash) { return hash >> (32 - RowBits); }
  static uint8_t TagOf(uint32_t hash) { return static_cast<uint8_t>(hash >> (24 - RowBits)); }
  uint64_t Load64(size_t i) const {
    uint64_t v;
    std::memcpy(&v, bytes.data() + i, 8);
    return v;
  }
  static uint32_t FarHash(uint64_t eight) { return static_cast<uint32_t>((eight * 0x9E3779B97F4A7C15ull) >> (64 - FarHashBits)); }
  static uint32_t NearHash(uint32_t four) { return ((four & 0xFFFFFF) * 2246822519u) >> (32 - NearHashBits); }

  // Enters every index below upTo whose four bytes are in the buffer, or
  // with a step above 1 only every step-th of them (for bytes that look
  // incompressible: a later repeat of them is still found, a few bytes in).
  void InsertUpTo(size_t upTo, size_t step = 1) {
    size_t last = filled >= 3 ? std::min(upTo, filled - 3) : 0;
    for (; insertedUpTo < last; insertedUpTo += step) Insert(insertedUpTo);
    if (insertedUpTo > last) insertedUpTo = last;
  }

  void Insert(size_t i) {
    // The row a position a little further on will go to is fetched ahead.
    if (i + Ahead + 4 <= filled) __builtin_prefetch(&rows[RowOf(Hash(Load32(i + Ahead)))]);
    uint32_t four = Load32(i);
    uint32_t hash = Hash(four);
    uint32_t r = RowOf(hash);
    uint8_t slot = (newest[r] - 1) & (LzRow::Entries - 1);
    newest[r] = slot;
    rows[r].tags[slot] = TagOf(hash);
    rows[r].at[slot] = static_cast<int32_t>(i);
    near[NearHash(four)] = static_cast<int32_t>(i);
    if (!far.empty() && i + 8 <= filled) far[FarHash(Load64(i))] = static_cast<int32_t>(i);
  }

  // The entries of four's row whose tag matches, latest first: bit k
  // stands for the k-th latest entry.
  struct Candidates {
    const LzRow* row;
    uint32_t first;  // entry of the latest
    uint32_t mask;
    bool Next(int32_t& at) {
      if (!mask) return false;
      uint32_t k = static_cast<uint32_t>(std::countr_zero(mask));
      mask &= mask - 1;
      at = row->at[(first + k) & (LzRow::Entries - 1)];
      return true;
    }
  };
  Candidates CandidatesOf(uint32_t four) const {
    uint32_t hash = Hash(four);
    uint32_t r = RowOf(hash);
    uint32_t first = newest[r];
    return {&rows[r], first, std::rotr(MatchingTags(rows[r].tags, TagOf(hash)), static_cast<int>(first))};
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
  static LzRow EmptyRow() {
    LzRow row;
    std::memset(row.tags, 0, sizeof row.tags);
    for (int32_t& a : row.at) a = -1;
    return row;
  }
  void Slide(size_t shift);
};
