// The method-1 compressor: LZ77 over a 2^20-byte dictionary with prefix-coded
// blocks, as the installer's decoder reads them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

inline constexpr int AceDictionaryBits = 20;
inline constexpr uint16_t AceMethodParameter = AceDictionaryBits - 10;

// Keeps the match finder over one run of bytes (all members of a solid
// archive back to back), so that a member can refer to the bytes before it
// exactly as the decoder's dictionary still holds them.
class LzCompressor {
 public:
  LzCompressor(const unsigned char* data, size_t size, int level);
  ~LzCompressor();
  LzCompressor(const LzCompressor&) = delete;
  LzCompressor& operator=(const LzCompressor&) = delete;

  // The packed stream of bytes [begin, end); matches reach back no further
  // than historyStart.
  std::vector<unsigned char> Compress(size_t begin, size_t end, size_t historyStart);

 private:
  struct State;
  std::unique_ptr<State> state_;
};
