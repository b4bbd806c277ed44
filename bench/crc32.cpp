// CRC-32 throughput of the engine's UpdateCrc32 in the pieces the engine
// gives it (the chunks of the output buffer) and over one long run, beside
// the plain loop of one table lookup per byte on the same bytes.
//   crc32 [MEGABYTES]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ace/engine.h"

namespace {

uint32_t ByteByByte(uint32_t crc, const unsigned char* p, size_t n) {
  for (size_t i = 0; i < n; i++) crc = (crc >> 8) ^ Crc32Table[(crc ^ p[i]) & 0xFF];
  return crc;
}

template <typename F>
double GigabytesPerSecond(const std::vector<unsigned char>& data, size_t piece, F update, uint32_t* result) {
  double best = 0;
  for (int round = 0; round < 5; round++) {
    auto t0 = std::chrono::steady_clock::now();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t at = 0; at < data.size(); at += piece) crc = update(crc, data.data() + at, piece);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    double rate = (double)data.size() / seconds / 1e9;
    if (rate > best) best = rate;
    *result = crc;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  size_t megabytes = argc > 1 ? (size_t)atoi(argv[1]) : 64;
  std::vector<unsigned char> data(megabytes << 20);
  uint32_t x = 1;
  for (unsigned char& b : data) b = (unsigned char)((x = x * 1103515245 + 12345) >> 23);
  BuildCrc32Table();
  uint32_t engine = 0, chunked = 0, plain = 0;
  double whole = GigabytesPerSecond(data, data.size(), UpdateCrc32, &engine);
  double chunks = GigabytesPerSecond(data, 2048, UpdateCrc32, &chunked);
  double bytes = GigabytesPerSecond(data, data.size(), ByteByByte, &plain);
  printf("UpdateCrc32, one run of %zu MB:   %6.2f GB/s\n", megabytes, whole);
  printf("UpdateCrc32, pieces of 2048 bytes: %6.2f GB/s\n", chunks);
  printf("one table lookup per byte:         %6.2f GB/s\n", bytes);
  if (engine != plain || chunked != plain) {
    printf("the values differ: %08x %08x %08x\n", engine, chunked, plain);
    return 1;
  }
  return 0;
}
