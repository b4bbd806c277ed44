// Finding the main header and walking the blocks, seen from what gets extracted.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "ace/engine.h"
#include "core/installstate.h"
#include "tests/ace/archivemaker.h"
#include "tests/ace/enginetest.h"
#include "tests/ace/fakes.h"

using BlockReader = EngineTest;

static const char InvalidArchive[] = "\nInvalid archive file: Installer.ACE\n";

static std::string Junk(size_t n) {
  std::string s;
  for (size_t k = 0; k < n; k++) s += (char)('!' + k % 90);
  return s;
}

TEST_F(BlockReader, MainHeaderIsFoundWhereverItStands) {
  std::string members = StoredMember("a.txt", "first");
  // a signature whose header does not check out comes before the real one
  std::string falseStart = MainHeader();
  falseStart[0] ^= 1;
  struct Case {
    const char* What;
    std::string Before;
  } cases[] = {
      {"at the start", ""},
      {"signature across the first two reads", Junk(1013)},
      {"behind a signature with a bad check value", Junk(100) + falseStart + Junk(5)},
      {"near the end of the searched bytes", Junk(65000)},
  };
  for (const Case& c : cases) {
    ResetFakes();
    std::filesystem::remove("a.txt");
    Run(c.Before + MainHeader() + members);
    EXPECT_EQ(FakeMessages, std::vector<std::string>{}) << c.What;
    EXPECT_EQ(ReadHostFile("a.txt"), "first") << c.What;
  }
}

TEST_F(BlockReader, NoMainHeaderInTheSearchedBytesIsInvalid) {
  const std::string cases[] = {"", Junk(200), Junk(70000) + MainHeader() + StoredMember("a.txt", "x")};
  for (const std::string& archive : cases) {
    ResetFakes();
    Run(archive);
    EXPECT_EQ(FakeMessages, std::vector<std::string>{InvalidArchive}) << archive.size();
    EXPECT_FALSE(HostExists("a.txt"));
  }
}

// The window is a stretch of a larger file: nothing before or behind it is read.
TEST_F(BlockReader, ReadsOnlyTheArchiveWindow) {
  Run(MainHeader() + StoredMember("a.txt", "inside"), ModeExtract, "settings record **ACE** " + Junk(3000));
  EXPECT_EQ(FakeMessages, std::vector<std::string>{});
  EXPECT_EQ(ReadHostFile("a.txt"), "inside");
}

TEST_F(BlockReader, OtherBlocksAndLongHeadersArePassedOver) {
  std::string other = Block(std::string("\x05\x01\x00\x04\x00\x00\x00", 7)) + "data";  // type 5, 4 bytes of data
  std::string longOther = Block("\x07" + std::string("\x00\x00", 2) + Junk(3000));
  MemberFields commented;
  commented.Name = "c.txt";
  commented.Packed = "with comment";
  commented.UnpackedSize = 12;
  commented.Crc = Crc32Of("with comment");
  commented.Flags = 0x8003;
  std::string commentedHeader = FileHeaderBody(commented) + "\x10\x0a" + Junk(2600);
  Run(MainHeader() + other + StoredMember("a.txt", "one") + longOther + Block(commentedHeader) + commented.Packed +
      StoredMember("b.txt", "two"));
  EXPECT_EQ(FakeMessages, std::vector<std::string>{});
  EXPECT_EQ(ReadHostFile("a.txt"), "one");
  EXPECT_EQ(ReadHostFile("c.txt"), "with comment");
  EXPECT_EQ(ReadHostFile("b.txt"), "two");
  EXPECT_EQ(FilesDone, 3) << "only file headers count";
  EXPECT_EQ(FakePosts, 3);
}

// Where bytes remain after the last sound block, the archive is damaged and
// the package fails instead of ending as if complete.
TEST_F(BlockReader, DamageAfterTheLastGoodBlockIsReported) {
  const std::string good = MainHeader() + StoredMember("a.txt", "kept");
  const std::string second = StoredMember("b.txt", "lost");
  std::string badCheck = second;
  badCheck[0] ^= 0x40;
  std::string badField = second;
  badField[10] ^= 0x01;  // a byte of the packed size, under the check value
  MemberFields shortName;
  shortName.Name = "b.txt";
  std::string nameTooLong = FileHeaderBody(shortName);
  nameTooLong[29] = 50;  // the name would run past the header
  MemberFields directory;
  directory.Name = "d";
  directory.Attributes = 0x10;
  directory.Packed = "data of a directory";
  const std::string directoryWithData = Member(directory);
  std::vector<std::string> cases = {
      good + badCheck,
      good + badField,
      good + Block(nameTooLong),
      good + Block(std::string("\x01\x01\x00\x05\x00", 5)) + "xxxxx",  // a file header of 5 bytes
      good + Block(std::string("\x02", 1)),                              // shorter than type and flags
      good + second.substr(0, 3),                                        // ends inside the first four bytes
      good + second.substr(0, 20),                                       // ends inside the header
      good + directoryWithData.substr(0, directoryWithData.size() - 1),  // ends inside data that is skipped
      good + Block(std::string("\x05\x01\x00\xF0\xFF\xFF\xFF", 7)),  // a data area of almost 4 GB
      MainHeader(0x9000, 1) + StoredMember("a.txt", "kept"),             // a later volume
  };
  // The check value has 16 bits, and every one of them counts.
  for (int bit = 0; bit < 16; bit++) {
    std::string flipped = second;
    flipped[bit / 8] ^= (char)(1 << (bit % 8));
    cases.push_back(good + flipped);
  }
  for (const std::string& archive : cases) {
    ResetFakes();
    std::filesystem::remove("a.txt");
    InstallState = StateRunning;
    Run(archive);
    EXPECT_EQ(FakeMessages, std::vector<std::string>{InvalidArchive}) << &archive - cases.data();
    EXPECT_FALSE(HostExists("b.txt"));
    EXPECT_EQ(InstallState, StateAborted);
  }
}

TEST_F(BlockReader, EndsQuietlyRightAfterTheLastDataArea) {
  Run(MainHeader() + StoredMember("a.txt", "") + StoredMember("b.txt", "last"));
  EXPECT_EQ(FakeMessages, std::vector<std::string>{});
  EXPECT_EQ(ReadHostFile("a.txt"), "");
  EXPECT_EQ(ReadHostFile("b.txt"), "last");
  EXPECT_EQ(InstallState, StateRunning);
}
