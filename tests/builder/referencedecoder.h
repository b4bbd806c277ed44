// A plain reader of the archives the builder writes, kept beside the tests so
// that the compressor can be checked on its own: it walks the blocks, checks
// every header's check value and member CRC, and decodes method 1 the way the
// installer's engine does (same bit order, same solid dictionary), with its
// own assignment of codes written from the format. Unlike the engine it
// reports what the stream used, such as the farthest match.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DecodedMember {
  std::string name;
  std::vector<unsigned char> data;
  uint32_t attributes = 0;
  uint32_t dosTime = 0;
  uint16_t flags = 0;
  uint8_t method = 0;
  uint16_t parameter = 0;
  uint32_t packedSize = 0;
  uint32_t farthestBack = 0;  // largest match distance the stream used
  int longestMatch = 0;
  uint32_t literals = 0;      // bytes the stream gave as literals
};

struct DecodedArchive {
  uint16_t mainFlags = 0;
  uint8_t volume = 0;
  std::vector<DecodedMember> members;
};

// Throws std::runtime_error with the reason when the archive is not sound.
DecodedArchive DecodeArchive(const std::vector<unsigned char>& archive);

// Reads one coded width list from the start of bytes, as the decoder would
// with highest symbol m; returns the widths of symbols 0..m (0 for unsent).
// Throws when the list makes an over-full table.
std::vector<uint8_t> DecodeWidthList(const std::vector<unsigned char>& bytes, int m);

// The code of each symbol as this reader assigns it (tableBits bits, last
// symbol widths.size() - 1); code 0 for an unused symbol.
std::vector<unsigned> ReferenceCodes(const std::vector<unsigned char>& widths, int tableBits);
