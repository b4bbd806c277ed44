#include <gtest/gtest.h>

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
