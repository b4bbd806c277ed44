// The method-1 compressor: LZ77 over a 2^20-byte dictionary with prefix-coded
// blocks, as the installer's decoder reads them. It takes a member's bytes
// in pieces as they are read and keeps only a dictionary's worth of them,
// so its memory does not grow with the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "builder/lzwindow.h"

inline constexpr uint16_t AceMethodParameter = AceDictionaryBits - 10;

// One compressor serves the members of one archive in order: in a solid
// archive a member refers to the bytes before it exactly as the decoder's
// dictionary still holds them.
class LzCompressor {
 public:
  // threads: how many pieces of a long member are parsed at once; the
  // packed stream is the same for any number.
  explicit LzCompressor(int level, unsigned threads = 1);
  ~LzCompressor();
  LzCompressor(const LzCompressor&) = delete;
  LzCompressor& operator=(const LzCompressor&) = delete;

  // Starts a member of size bytes; with keepHistory its matches may reach
  // into the members before it.
  void BeginMember(uint64_t size, bool keepHistory);
  // The member's next bytes. The packed stream's bytes that are ready are
  // appended to packed.
  void Feed(const unsigned char* bytes, size_t count, std::vector<unsigned char>& packed);
  // After the member's last byte: appends the rest of its packed stream.
  void FinishMember(std::vector<unsigned char>& packed);

  // Whether the next bytes of a member (the first of it with memberStart)
  // look as if no match search would shrink them: their byte counts are
  // nearly even, and samples of them repeat neither the member's bytes
  // before them nor the history. Decided without a search.
  bool LooksIncompressible(const unsigned char* bytes, size_t count, bool memberStart);
  // Instead of BeginMember, Feed and FinishMember: a member of size bytes
  // that is stored, of which the last count (all of it, or at least the
  // dictionary's worth) are given, so that the members after it may refer
  // to them.
  void PassOver(const unsigned char* last, size_t count, uint64_t size);

 private:
  struct State;
  std::unique_ptr<State> state_;
};
