// Generated contents that stress the compressor, shared by the builder's tests.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

inline Bytes RandomBytes(size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes(count);
  for (auto& b : bytes) b = static_cast<unsigned char>(random());
  return bytes;
}

// Words drawn from a small vocabulary with line breaks: text-like, with
// matches at every distance.
inline Bytes TextBytes(size_t count, uint32_t seed) {
  static const char* words[] = {"the", "installer", "archive", "member", "of", "and", "dictionary",
                                "block", "code", "width", "symbol", "to", "a", "file", "directory",
                                "OS/2", "CONFIG.SYS", "SET", "LIBPATH=", "%INSTALLPATH%;"};
  std::mt19937 random(seed);
  Bytes bytes;
  while (bytes.size() < count) {
    std::string word = words[random() % (sizeof words / sizeof *words)];
    bytes.insert(bytes.end(), word.begin(), word.end());
    bytes.push_back(random() % 9 == 0 ? '\n' : ' ');
  }
  bytes.resize(count);
  return bytes;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
