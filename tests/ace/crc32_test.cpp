#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ace/engine.h"

TEST(Crc32, TableEntries) {
  BuildCrc32Table();
  EXPECT_EQ(Crc32Table[0], 0u);
  EXPECT_EQ(Crc32Table[1], 0x77073096u);
  EXPECT_EQ(Crc32Table[128], 0xEDB88320u);
  EXPECT_EQ(Crc32Table[255], 0x2D02EF8Du);
}

TEST(Crc32, ValuesFromThePreset) {
  BuildCrc32Table();
  struct Case {
    const char* bytes;
    uint32_t crc;
  } cases[] = {
      {"", 0xFFFFFFFFu},
      {"123456789", 0x340BC6D9u},  // the complement of the common check value
      {"abc", 0xCADBBE3Du},
  };
  for (const Case& c : cases) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(c.bytes);
    EXPECT_EQ(UpdateCrc32(0xFFFFFFFFu, bytes, strlen(c.bytes)), c.crc) << c.bytes;
  }
}

TEST(Crc32, ChainsOverPieces) {
  BuildCrc32Table();
  const auto* digits = reinterpret_cast<const unsigned char*>("123456789");
  uint32_t crc = 0xFFFFFFFFu;
  crc = UpdateCrc32(crc, digits, 4);
  crc = UpdateCrc32(crc, digits + 4, 0);
  crc = UpdateCrc32(crc, digits + 4, 5);
  EXPECT_EQ(crc, 0x340BC6D9u);
}

// Inputs long enough to be taken eight bytes at a time, from aligned and
// unaligned starts and with a tail, against values of an independent CRC-32
// (complemented, since this register is never inverted). Feeding the same
// bytes in odd pieces must give the same value.
TEST(Crc32, LongInputsAtAnyAlignment) {
  BuildCrc32Table();
  unsigned char data[1000];
  for (unsigned i = 0; i < sizeof data; i++) data[i] = (unsigned char)(i * 7 + 3);
  struct Case {
    size_t offset, count;
    uint32_t crc;
  } cases[] = {
      {0, 1000, 0xE843D5B9u},
      {3, 997, 0x5320106Eu},
      {5, 16, 0x9DDFBD45u},
      {1, 7, 0x6BDDA173u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UpdateCrc32(0xFFFFFFFFu, data + c.offset, c.count), c.crc) << c.offset << "+" << c.count;
    uint32_t pieces = 0xFFFFFFFFu;
    for (size_t done = 0; done < c.count; done += 13) {
      size_t piece = c.count - done < 13 ? c.count - done : 13;
      pieces = UpdateCrc32(pieces, data + c.offset + done, piece);
    }
    EXPECT_EQ(pieces, c.crc) << "in pieces of 13 from " << c.offset;
  }
}

// Long runs are folded 64 and 16 bytes at a time, the rest by tables: every
// length around those steps, from every start within a 16-byte line, must
// give the value of a CRC taken one bit at a time, whole or in two pieces.
static uint32_t BitwiseCrc(uint32_t crc, const unsigned char* p, size_t n) {
  for (size_t i = 0; i < n; i++) {
    crc ^= p[i];
    for (int b = 0; b < 8; b++) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return crc;
}

TEST(Crc32, EveryLengthAroundTheFoldingSteps) {
  BuildCrc32Table();
  std::vector<unsigned char> data(5000);
  uint32_t x = 12345;
  for (unsigned char& b : data) b = (unsigned char)((x = x * 1103515245 + 12345) >> 23);
  std::vector<size_t> lengths;
  for (size_t n = 0; n <= 200; n++) lengths.push_back(n);
  for (size_t n : {255, 256, 257, 1023, 1024, 1025, 1789, 2047, 2048, 4096, 4097, 4975}) lengths.push_back(n);
  for (size_t offset = 0; offset < 16; offset++)
    for (size_t n : lengths) {
      const unsigned char* p = data.data() + offset;
      uint32_t expected = BitwiseCrc(0xFFFFFFFFu, p, n);
      ASSERT_EQ(UpdateCrc32(0xFFFFFFFFu, p, n), expected) << offset << "+" << n;
      size_t half = n / 3;
      ASSERT_EQ(UpdateCrc32(UpdateCrc32(0xFFFFFFFFu, p, half), p + half, n - half), expected) << offset << "+" << n;
      ASSERT_EQ(UpdateCrc32(0x12345678u, p, n), BitwiseCrc(0x12345678u, p, n)) << "from another register";
    }
}
