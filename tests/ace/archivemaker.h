// Small archives made in the tests: blocks with sound check values, stored
// members, and method-1 streams from chosen code widths and symbols.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MemberFields {
  std::string Name;
  std::string Packed;            // the data area
  uint32_t UnpackedSize = 0;
  uint32_t Crc = 0;              // CRC-32 of the unpacked bytes
  int Method = 0;
  uint16_t Flags = 0x8001;
  uint32_t Attributes = 0x20;
  uint16_t MethodParameter = 0x000A;
};

uint32_t Crc32Of(const std::string& bytes);

// The complete 24-byte method-1 stream that decodes to "abcabcabc": one block,
// literals a, b, c and a match of 6 bytes from 3 back.
extern const std::string AbcStream;
// A block with its check value; body starts at the block type.
std::string Block(const std::string& body);
std::string MainHeader(uint16_t flags = 0x9000, uint8_t volume = 0);
std::string FileHeaderBody(const MemberFields& member);
std::string Member(const MemberFields& member);   // header and data area
std::string StoredMember(const std::string& name, const std::string& content, uint16_t flags = 0x8001);
std::string DirectoryMember(const std::string& name);
std::string Lz77Member(const std::string& name, const std::string& packed, const std::string& content);

// Bits written most significant first into little-endian 32-bit words, the
// way the decoder reads them.
struct BitWriter {
  std::vector<uint32_t> Words;
  unsigned Used = 0;  // bits in the last word
  void Put(uint32_t value, unsigned bits);
  std::string Bytes(unsigned padWords = 2) const;
};

// Writes a code-width list for widths[0..last] (each 0 or base+1..base+14)
// and returns the code of every symbol as the decoder will assign it.
struct Code {
  uint32_t Bits;
  unsigned Width;
};
std::vector<Code> PutCodeWidths(BitWriter& out, const std::vector<uint8_t>& widths, unsigned base = 0);
void PutSymbol(BitWriter& out, const std::vector<Code>& codes, unsigned symbol);

// One symbol of a method-1 block: a literal (0..255) or a match symbol with
// its extra bits and its LengthCode symbol.
struct Op {
  unsigned Symbol;
  uint32_t Extra = 0;
  unsigned Length = 0;
};
Op Literal(unsigned char c);
// A new distance d (symbols 260..282 with their extra bits).
Op NewDistance(uint32_t d, unsigned lengthSymbol);
// A stream of blocks in which every MainCode symbol has 9 bits and every
// LengthCode symbol 8; count gives a block's symbol-count field (-1: its size).
std::string Lz77Stream(const std::vector<std::vector<Op>>& blocks, long count = -1);

// What a stream must decode to, built the simple way.
struct Expected {
  std::string Bytes;
  void Literals(const std::string& s) { Bytes += s; }
  void Copy(uint32_t d, unsigned length) {
    for (unsigned k = 0; k < length; k++) Bytes += Bytes[Bytes.size() - d - 1];
  }
};
