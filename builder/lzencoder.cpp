#include "builder/lzencoder.h"

struct LzCompressor::State {
  const unsigned char* data;
  size_t size;
};

LzCompressor::LzCompressor(const unsigned char* data, size_t size, int)
    : state_(new State{data, size}) {}
LzCompressor::~LzCompressor() = default;

std::vector<unsigned char> LzCompressor::Compress(size_t begin, size_t end, size_t) {
  return std::vector<unsigned char>(state_->data + begin, state_->data + end);
}
