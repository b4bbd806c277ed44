// Bits in the order the installer's bit input reads them: most significant
// bit first within 32-bit words, each word stored little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class BitWriter {
 public:
  // Appends the low count bits of value, highest first; count 0..32.
  void Put(uint32_t value, int count) {
    if (count == 0) return;
    pending_ = (pending_ << count) | (value & Mask(count));
    pendingBits_ += count;
    while (pendingBits_ >= 32) {
      pendingBits_ -= 32;
      EmitWord(static_cast<uint32_t>(pending_ >> pendingBits_));
    }
  }

  // Pads the last word with zero bits; the stream is whole words.
  std::vector<unsigned char> Finish() {
    if (pendingBits_ > 0) Put(0, 32 - pendingBits_);
    return std::move(bytes_);
  }

  uint64_t BitCount() const { return (taken_ + bytes_.size()) * 8 + pendingBits_; }

  // Appends every bit another writer holds (none taken from it), as if
  // they had been put here.
  void Append(const BitWriter& more) {
    const std::vector<unsigned char>& b = more.bytes_;
    for (size_t k = 0; k + 4 <= b.size(); k += 4)
      Put(uint32_t{b[k]} | uint32_t{b[k + 1]} << 8 | uint32_t{b[k + 2]} << 16 | uint32_t{b[k + 3]} << 24, 32);
    if (more.pendingBits_) Put(static_cast<uint32_t>(more.pending_ & Mask(more.pendingBits_)), more.pendingBits_);
  }

  // Moves the whole words written so far to the end of out, so that a long
  // stream need not be held at once.
  void TakeWords(std::vector<unsigned char>& out) {
    out.insert(out.end(), bytes_.begin(), bytes_.end());
    taken_ += bytes_.size();
    bytes_.clear();
  }

 private:
  static uint64_t Mask(int count) { return (uint64_t{1} << count) - 1; }
  void EmitWord(uint32_t word) {
    for (int k = 0; k < 4; ++k) bytes_.push_back(static_cast<unsigned char>(word >> (8 * k)));
  }

  std::vector<unsigned char> bytes_;
  uint64_t taken_ = 0;
  uint64_t pending_ = 0;
  int pendingBits_ = 0;
};
