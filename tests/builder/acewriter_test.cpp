// The archive container as the builder writes it: headers, flags, CRCs and
// stored members, read back by the reference reader.
#include <gtest/gtest.h>

#include "ace/engine.h"
#include "builder/acewriter.h"
#include "tests/builder/referencedecoder.h"

namespace {

// Writes small archives in memory with WriteAceArchive and checks them in two ways: through
// DecodeArchive, which gives back flags and members, and byte by byte where the header layout
// matters. The CRC is pinned first, against known values, since the header test relies on it.
std::vector<unsigned char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The archive's CRC-32 leaves out the usual final inversion: for "123456789" the common value is
// 0xCBF43926, and its complement is 0x340BC6D9. A result can therefore serve directly as the start
// value for the next piece.
TEST(AceCrc, MatchesTheArchiveConvention) {
  BuildCrc32Table();
  auto digits = Bytes("123456789");
  EXPECT_EQ(UpdateCrc32(0xFFFFFFFFu, digits.data(), digits.size()), 0x340BC6D9u);
  auto abc = Bytes("abc");
  EXPECT_EQ(UpdateCrc32(0xFFFFFFFFu, abc.data(), abc.size()), 0xCADBBE3Du);
  EXPECT_EQ(UpdateCrc32(0xFFFFFFFFu, nullptr, 0), 0xFFFFFFFFu);
  // Chained over pieces it equals the whole.
  uint32_t piecewise = UpdateCrc32(UpdateCrc32(0xFFFFFFFFu, digits.data(), 4), digits.data() + 4, 5);
  EXPECT_EQ(piecewise, 0x340BC6D9u);
}

std::vector<AceMember> SmallTree() {
  return {
      {"docs", {}, true, 0x5A2B6000u, 0},
      {"docs\\readme.txt", Bytes("read me\r\n"), false, 0x5A2B6123u, 0x20},
      {"empty.dat", {}, false, 0x5A2B6124u, 0x01},
  };
}

TEST(AceWriter, StoredArchiveKeepsNamesTimesAndAttributes) {
  for (bool solid : {true, false}) {
    AceOptions options;
    options.store = true;
    options.solid = solid;
    auto archive = DecodeArchive(WriteAceArchive(SmallTree(), options));
    // Solid adds 0x8000 to the main flags, and below to the member's flags as well.
    EXPECT_EQ(archive.mainFlags, solid ? 0x9000 : 0x1000);
    EXPECT_EQ(archive.volume, 0);
    ASSERT_EQ(archive.members.size(), 3u);
    const auto& dir = archive.members[0];
    EXPECT_EQ(dir.name, "docs");
    // SmallTree gives the directory attributes of 0, so the writer has to set this one itself.
    EXPECT_EQ(dir.attributes, AceDirectoryAttribute);
    EXPECT_TRUE(dir.data.empty());
    const auto& file = archive.members[1];
    EXPECT_EQ(file.name, "docs\\readme.txt");
    EXPECT_EQ(file.data, Bytes("read me\r\n"));
    EXPECT_EQ(file.dosTime, 0x5A2B6123u);
    EXPECT_EQ(file.attributes, 0x20u);
    EXPECT_EQ(file.method, 0);
    EXPECT_EQ(file.parameter, 0x000A);
    EXPECT_EQ(file.flags, solid ? 0x8001 : 0x0001);
    EXPECT_EQ(archive.members[2].data.size(), 0u);
  }
}

TEST(AceWriter, MainHeaderHasTheInstallerLayout) {
  AceOptions options;
  options.store = true;
  options.dosTime = 0x12345678u;
  auto bytes = WriteAceArchive({}, options);
  // Two bytes of CRC and two of size come first; the size, 27, counts only what follows them, and
  // the CRC's low 16 bits cover those same 27 bytes.
  ASSERT_EQ(bytes.size(), 4u + 27u);
  EXPECT_EQ(bytes[2] | (bytes[3] << 8), 27);
  EXPECT_EQ(std::string(bytes.begin() + 7, bytes.begin() + 14), "**ACE**");
  EXPECT_EQ(bytes[18] | (bytes[19] << 8) | (bytes[20] << 16) | (bytes[21] << 24), 0x12345678);
  uint32_t crc = UpdateCrc32(0xFFFFFFFFu, bytes.data() + 4, 27);
  EXPECT_EQ(bytes[0] | (bytes[1] << 8), static_cast<int>(crc & 0xFFFF));
}

TEST(AceWriter, RefusesMembersTheFormatCannotCarry) {
  AceOptions options;
  std::vector<std::vector<AceMember>> cases = {
      {{"", Bytes("x"), false, 0, 0}},
      {{std::string(512, 'n'), Bytes("x"), false, 0, 0}},
      {{"dir", Bytes("x"), true, 0, 0}},
  };
  for (const auto& members : cases) EXPECT_THROW(WriteAceArchive(members, options), std::invalid_argument);
  // 511 characters is the longest name accepted; with its ending zero it fills the engine's
  // 512-byte buffer.
  EXPECT_NO_THROW(WriteAceArchive({{std::string(511, 'n'), Bytes("x"), false, 0, 0}}, options));
}

}  // namespace
