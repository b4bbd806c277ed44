// The compressor reads members in pieces and keeps only a window of them:
// the edges where pieces, members and the dictionary meet, the cheap look
// that sends incompressible stretches as literals, members read from their
// files, a build that compresses its packages side by side, and the
// installer file written piece by piece.
#include <gtest/gtest.h>

#include <chrono>

#include "builder/acewriter.h"
#include "builder/installer.h"
#include "builder/lzwindow.h"
#include "builder/makeinstaller.h"
#include "tests/builder/hostfiles.h"
#include "tests/builder/roundtrip.h"
#include "tests/builder/testdata.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t Piece = LzWindow::PieceSize;
constexpr uint32_t Dictionary = AceDictionarySize;

AceMember File(std::string name, Bytes data) { return MemoryFile(std::move(name), std::move(data)); }

// Both readers agree with the members' bytes; returns what the reference
// reader saw.
DecodedArchive RoundTrip(const std::vector<AceMember>& members, const AceOptions& options) {
  DecodedArchive archive;
  ExpectRoundTrip(members, options, &archive);
  return archive;
}

struct EdgeCase {
  const char* what;
  std::vector<AceMember> members;
  size_t largestPacked;  // of the last member, when it must have leant on what came before
};

std::vector<EdgeCase> EdgeCases() {
  Bytes block = RandomBytes(1000, 21);
  Bytes repeated;  // a period that no piece boundary falls on twice alike
  while (repeated.size() < 2 * Piece + 777) repeated.insert(repeated.end(), block.begin(), block.end());
  Bytes random = RandomBytes(Piece + 5000, 22);
  return {
      {"one byte short of a piece", {File("a", TextBytes(Piece - 1, 23))}, 0},
      {"exactly a piece", {File("a", TextBytes(Piece, 24))}, 0},
      {"one byte over a piece", {File("a", TextBytes(Piece + 1, 25))}, 0},
      {"two pieces and a little", {File("a", TextBytes(2 * Piece + 3, 26))}, 0},
      // Random bytes repeated every 1000: every match runs over piece ends.
      {"matches across pieces", {File("a", repeated)}, 20000},
      // The second member is the first's bytes, which the window read a
      // piece and more earlier.
      {"solid members across pieces", {File("a", random), File("b", random)}, 20000},
      {"members ending on piece ends",
       {File("a", TextBytes(Piece, 27)), File("b", TextBytes(Piece, 27)), File("c", {'x'}), File("d", {})}, 0},
  };
}

TEST(Streaming, EdgesWherePiecesAndMembersMeet) {
  for (const auto& c : EdgeCases())
    for (int level : {5, 9})
      for (bool solid : {true, false}) {
        if (!solid && c.members.size() == 1) continue;  // the flag only matters between members
        SCOPED_TRACE(std::string(c.what) + " at level " + std::to_string(level) + (solid ? "" : ", not solid"));
        AceOptions options;
        options.level = level;
        options.solid = solid;
        DecodedArchive archive = RoundTrip(c.members, options);
        // Without the solid flag a member may not lean on the one before.
        if (c.largestPacked && solid && !archive.members.empty()) {
          EXPECT_EQ(archive.members.back().method, 1);
          EXPECT_LT(archive.members.back().packedSize, c.largestPacked);
        }
      }
}

TEST(Streaming, MemberLargerThanTheDictionaryReachesItsWholeLength) {
  // After more than a dictionary of bytes the window has slid; a repeat as
  // far back as a match may start is still found.
  Bytes piece = RandomBytes(600, 28);
  Bytes member = Concat({TextBytes(Dictionary + Piece / 2, 29), piece, TextBytes(Dictionary - 1 - piece.size(), 30),
                         piece, TextBytes(Piece, 31)});
  for (int level : {5, 9}) {
    AceOptions options;
    options.level = level;
    DecodedArchive archive = RoundTrip({File("big", member)}, options);
    EXPECT_EQ(archive.members.at(0).farthestBack, Dictionary - 1) << "level " << level;
  }
}

// ---- the cheap look for incompressible data -------------------------------------

TEST(Streaming, RandomStretchesAreSentAsLiteralsAndTheRestStillShrinks) {
  const size_t stretch = 300000;
  Bytes random1 = RandomBytes(stretch, 32), random2 = RandomBytes(stretch, 33);
  Bytes text = TextBytes(stretch, 34);
  struct Case {
    const char* what;
    Bytes data;
    uint8_t method;
    size_t largestPacked;
  };
  std::vector<Case> cases = {
      {"random only", random1, 0, stretch},
      // Text between random stretches is still compressed, and the random
      // ones cost hardly more than their bytes.
      {"random, text, random", Concat({random1, text, random2}), 1, 2 * stretch + stretch / 3},
      {"text, random", Concat({text, random1}), 1, stretch + stretch / 3},
      // A stretch seen before is found again although the first was sent
      // as literals.
      {"random twice", Concat({random1, random1}), 1, stretch + stretch / 50},
  };
  for (const auto& c : cases)
    for (int level : {1, 5, 9}) {
      SCOPED_TRACE(std::string(c.what) + " at level " + std::to_string(level));
      AceOptions options;
      options.level = level;
      DecodedArchive archive = RoundTrip({File("m", c.data)}, options);
      EXPECT_EQ(archive.members.at(0).method, c.method);
      EXPECT_LE(archive.members.at(0).packedSize, c.largestPacked);
    }
}

// ---- members read from their files ------------------------------------------------

using FileMemberTest = ScratchTest;

TEST_F(FileMemberTest, ReadInPiecesTheArchiveEqualsOneFromMemory) {
  Bytes big = Concat({TextBytes(Dictionary + Piece + 3, 35), RandomBytes(Piece, 36)});
  Bytes small = TextBytes(5000, 37);
  WriteFile(root / "big", std::string(big.begin(), big.end()));
  WriteFile(root / "small", std::string(small.begin(), small.end()));
  std::vector<AceMember> inMemory = {File("big", big), File("small", small)};
  std::vector<AceMember> fromFiles = {{"big", {}, false, 0, 0x20, root / "big", big.size()},
                                      {"small", {}, false, 0, 0x20, root / "small", small.size()}};
  for (bool store : {false, true}) {
    AceOptions options;
    options.store = store;
    Bytes expected = WriteAceArchive(inMemory, options);
    EXPECT_EQ(WriteAceArchive(fromFiles, options), expected) << (store ? "stored" : "compressed");
    // Through a file as the command writes it, patched headers included.
    fs::path path = root / (store ? "stored.ace" : "packed.ace");
    WriteFileThrough(path, fs::perms::owner_read | fs::perms::owner_write, [&](std::FILE* file) {
      FileOutput out(file);
      WriteAceArchive(fromFiles, options, out);
    });
    EXPECT_TRUE(ReadFile(path) == std::string(expected.begin(), expected.end()));
  }
  // A random member is written compressed, then again stored over it.
  Bytes random = RandomBytes(2 * Piece, 38);
  WriteFile(root / "random", std::string(random.begin(), random.end()));
  fs::path path = root / "random.ace";
  WriteFileThrough(path, fs::perms::owner_read | fs::perms::owner_write, [&](std::FILE* file) {
    FileOutput out(file);
    WriteAceArchive({{"random", {}, false, 0, 0x20, root / "random", random.size()}}, AceOptions{}, out);
  });
  Bytes expected = WriteAceArchive({File("random", random)}, AceOptions{});
  std::string written = ReadFile(path);
  EXPECT_TRUE(written == std::string(expected.begin(), expected.end()));
  EXPECT_EQ(DecodeArchive(Bytes(written.begin(), written.end())).members.at(0).method, 0);
}

// The size and time the file was collected with against the file as it is
// once read: a file that grew, shrank or was written again meanwhile
// (keeping its size) is refused.
TEST_F(FileMemberTest, AFileThatChangedIsRefusedAndLeavesNoArchive) {
  WriteFile(root / "f", std::string(10000, 'a'));
  const fs::file_time_type now = fs::last_write_time(root / "f");
  struct Case {
    uint64_t size;
    fs::file_time_type modified;
    bool refused;
  };
  const Case cases[] = {
      {10000, now, false},
      {20000, now, true},
      {5000, now, true},
      {10000, now - std::chrono::seconds(1), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + (c.modified == now ? "" : ", written again"));
    fs::path path = root / "out.ace";
    AceMember member{"f", {}, false, 0, 0x20, root / "f", c.size, c.modified};
    auto write = [&] {
      WriteFileThrough(path, fs::perms::owner_read | fs::perms::owner_write, [&](std::FILE* file) {
        FileOutput out(file);
        WriteAceArchive({member}, AceOptions{}, out);
      });
    };
    if (!c.refused) {
      EXPECT_NO_THROW(write());
      fs::remove(path);
      continue;
    }
    EXPECT_THROW(write(), std::runtime_error);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(root / "out.ace.partial"));
  }
}

// ---- packages side by side ---------------------------------------------------------

using ParallelBuildTest = ScratchTest;

TEST_F(ParallelBuildTest, InstallerEqualsTheOneBuiltPackageByPackage) {
  std::string toml = "product = \"P\"\nversion = \"1\"\ntitle = \"P\"\ndestination = 'C:\\P'\n";
  for (int k = 0; k < 5; ++k) {
    std::string dir = "p" + std::to_string(k);
    // Different sizes, so that the packages finish out of order.
    Bytes text = TextBytes(20000 + k * 150000, 40 + k);
    WriteFile(root / dir / "a.txt", std::string(text.begin(), text.end()));
    WriteFile(root / dir / "sub" / "b.bin", std::string(k * 1000, static_cast<char>(k)));
    toml += "[[package]]\nname = \"Package " + std::to_string(k) + "\"\nsource = \"" + dir + "\"\n";
  }
  WriteFile(root / "INSTALLER.toml", toml);
  std::string images[2];
  for (int jobs : {1, 4}) {
    MakeInstallerOptions options;
    options.stub = fs::path(TARVEN_BIN_DIR) / "tarven-stub";
    options.output = root / ("jobs" + std::to_string(jobs) + ".exe");
    options.jobs = jobs;
    MakeInstallerReport report = MakeInstaller(root / "INSTALLER.toml", options);
    EXPECT_EQ(report.packages, 5);
    images[jobs == 1 ? 0 : 1] = ReadFile(options.output);
    EXPECT_EQ(report.bytes, images[jobs == 1 ? 0 : 1].size());
  }
  EXPECT_FALSE(images[0].empty());
  EXPECT_TRUE(images[0] == images[1]);
  // Nothing but the two installers and the description's sources is left.
  for (const auto& entry : fs::directory_iterator(root))
    EXPECT_TRUE(entry.is_directory() || entry.path().extension() == ".exe" || entry.path().extension() == ".toml")
        << entry.path();
}

}  // namespace

// ---- the installer written piece by piece ----------------------------------------

using InstallerPiecesTest = ScratchTest;

TEST_F(InstallerPiecesTest, ArchivesFromFilesAreCopiedByteForByte) {
  InstallerFields fields;
  fields.product = "P";
  fields.version = "1";
  fields.title = "P";
  fields.destination = "C:\\P";
  // Longer than the piece of a megabyte the copy reads at a time.
  Bytes archive = RandomBytes((size_t{1} << 20) + 2000, 50);
  WriteFile(root / "a0", std::string(archive.begin(), archive.end()));
  std::FILE* file = std::fopen((root / "a0").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  std::vector<InstallerPackage> packages = {{"A", {}, 1, file, archive.size()}, {"B", {'z'}, 1}};
  std::vector<InstallerPackage> inMemory = {{"A", archive, 1}, {"B", {'z'}, 1}};
  EXPECT_TRUE(BuildInstallerImage({'M', 'Z'}, fields, packages) == BuildInstallerImage({'M', 'Z'}, fields, inMemory));
  std::fclose(file);
}
