#include "builder/lzwindow.h"

#include <algorithm>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

void Rebase(int32_t* table, size_t count, size_t shift) {
  const int32_t s = static_cast<int32_t>(shift);
  for (size_t k = 0; k < count; ++k) table[k] = table[k] >= s ? table[k] - s : -1;
}

// Bit k set where tags[k] equals tag.
uint32_t MatchingTags(const uint8_t* tags, uint8_t tag) {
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

}  // namespace

LzWindow::Candidates LzWindow::CandidatesOf(uint32_t four) const {
  uint32_t hash = Hash(four);
  uint32_t r = RowOf(hash);
  const LzRow& row = rows[r];
  uint32_t first = newest[r];
  return {&row, first, std::rotr(MatchingTags(row.tags, TagOf(hash)), static_cast<int>(first))};
}

void LzWindow::Slide(size_t shift) {
  std::memmove(bytes.data(), bytes.data() + shift, filled - shift);
  filled -= shift;
  base += shift;
  insertedUpTo = insertedUpTo > shift ? insertedUpTo - shift : 0;
  for (LzRow& row : rows) Rebase(row.at, LzRow::Entries, shift);
  Rebase(near.data(), near.size(), shift);
}

void LzWindow::Append(const unsigned char* input, size_t count, size_t keepFrom) {
  if (count > PieceSize) throw std::logic_error("LzWindow::Append: more than a piece at once");
  if (filled + count > Capacity) {
    size_t keep = std::min(keepFrom, insertedUpTo);
    size_t shift = keep > AceDictionarySize ? keep - AceDictionarySize : 0;
    if (filled - shift + count > Capacity) throw std::logic_error("LzWindow::Append: the parse fell behind");
    Slide(shift);
  }
  std::memcpy(bytes.data() + filled, input, count);
  filled += count;
}
