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
