// The real archives of the test data, through the installer's path.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "ace/blockreader.h"
#include "ace/driver.h"
#include "ace/engine.h"
#include "ace/enginehost.h"
#include "core/installstate.h"
#include "tests/ace/enginetest.h"
#include "tests/ace/fakes.h"

using Fixtures = EngineTest;

static std::string Fixture(const std::string& name) { return ReadHostFile(FixturePath(name)); }

TEST_F(Fixtures, Method1ExtractsByteExact) {
  Run(Fixture("Ace.method1.ace"));
  EXPECT_EQ(FakeMessages, std::vector<std::string>{});
  EXPECT_TRUE(SameBytes(ReadHostFile("exe/test.exe"), Fixture("test.exe")));
  EXPECT_TRUE(SameBytes(ReadHostFile("jpg/test.jpg"), Fixture("test.jpg")));
  EXPECT_EQ(ReadHostFile("Tect.txt.txt").size(), 15498u);
  EXPECT_EQ(FilesDone, 5);
  EXPECT_EQ(FakePosts, 5);
  EXPECT_EQ(FakeLog,
            "<NewDir>,C:\\APPS\\exe\r\n<FileInst>,C:\\APPS\\exe\\test.exe\r\n"
            "<NewDir>,C:\\APPS\\jpg\r\n<FileInst>,C:\\APPS\\jpg\\test.jpg\r\n"
            "<FileInst>,C:\\APPS\\Tect.txt.txt\r\n");
}

TEST_F(Fixtures, RefusedArchivesWriteNoMemberFile) {
  struct Case {
    const char* Archive;
    const char* Message;
  } cases[] = {
      {"Ace.encrypted.ace", "\nFound passworded file. Decryption not supported.\n"},
      {"Ace.method2.ace", "\nFile compressed with unknown method. Decompression not possible.\n"},
  };
  for (const Case& c : cases) {
    ResetFakes();
    InstallState = StateRunning;
    Run(Fixture(c.Archive));
    EXPECT_EQ(FakeMessages, std::vector<std::string>{c.Message}) << c.Archive;
    EXPECT_FALSE(HostExists("exe/test.exe")) << c.Archive;
    EXPECT_FALSE(HostExists("jpg/test.jpg")) << c.Archive;
    EXPECT_EQ(FakeLog.find("<FileInst>"), std::string::npos) << c.Archive;
    EXPECT_EQ(InstallState, StateAborted);
  }
}

// The tool's way to the next volume: the window moves to the file beside
// the first, whose extension may be written in small letters.
static int OpenFixtureVolume(const char* name) {
  std::string path = name;
  if (!HostExists(path))
    for (size_t k = path.rfind('.'); k < path.size(); k++) path[k] = (char)tolower((unsigned char)path[k]);
  FILE* next = fopen(path.c_str(), "rb");
  if (!next) return 0;
  fclose(SelfFile);
  SelfFile = next;
  fseek(next, 0, SEEK_END);
  ArchiveStart = 0;
  ArchiveSize = (int32_t)ftell(next);
  return 1;
}

static void ExtractSplit(const std::string& path) {
  SelfFile = fopen(path.c_str(), "rb");
  ASSERT_NE(SelfFile, nullptr);
  fseek(SelfFile, 0, SEEK_END);
  ArchiveStart = 0;
  ArchiveSize = (int32_t)ftell(SelfFile);
  ResetEngine();
  ExtractArchive(path.c_str(), ModeExtract);
}

static void ExtractSplitFixture(void) { ExtractSplit(FixturePath("Ace.store.split.ace")); }

TEST_F(Fixtures, SplitArchiveGoesOnInTheNextVolume) {
  NextVolumeHook = OpenFixtureVolume;
  ExtractSplitFixture();
  EXPECT_EQ(FakeMessages, std::vector<std::string>{});
  EXPECT_EQ(FakeQuestions, std::vector<std::string>{});
  EXPECT_TRUE(SameBytes(ReadHostFile("exe/test.exe"), Fixture("test.exe")));
  EXPECT_TRUE(SameBytes(ReadHostFile("jpg/test.jpg"), Fixture("test.jpg")));
  EXPECT_EQ(ReadHostFile("Tect.txt").size(), 15498u);
}

// The volume is not there at first: the user is asked, and the answer
// decides whether it is looked for again.
static int VolumeLookups;
static int VolumeAppearsLate(const char* name) { return ++VolumeLookups < 3 ? 0 : OpenFixtureVolume(name); }

TEST_F(Fixtures, MissingVolumeIsAskedFor) {
  const std::string question = "Ready to process " + FixturePath("Ace.store.split.C00") + "?";
  struct Case {
    std::deque<unsigned> Answers;
    bool Extracted;
  } cases[] = {
      {{OverwriteYes, OverwriteAll}, true},
      {{OverwriteYes, OverwriteNo}, false},
      {{OverwriteCancel}, false},
  };
  for (const Case& c : cases) {
    for (const char* made : {"exe", "jpg", "Tect.txt"}) std::filesystem::remove_all(made);
    ResetFakes();
    FakeAnswers = c.Answers;
    VolumeLookups = 0;
    NextVolumeHook = VolumeAppearsLate;
    ExtractSplitFixture();
    EXPECT_EQ(FakeQuestions.front(), question);
    EXPECT_EQ(HostExists("jpg/test.jpg"), c.Extracted);
    EXPECT_EQ(EngineError, c.Extracted ? 0 : 3);
    EXPECT_EQ(FakeMessages, std::vector<std::string>{});
  }
}

// A copy of both volumes of the split fixture in the current directory,
// solid or not as asked; each main header gets its check value anew.
static void WriteSplitCopy(bool solid) {
  BuildCrc32Table();
  for (const char* extension : {"ace", "c00"}) {
    std::string bytes = Fixture(std::string("Ace.store.split.") + extension);
    unsigned flags = (unsigned char)bytes[5] | (unsigned char)bytes[6] << 8;
    flags = solid ? flags | FlagSolid : flags & ~FlagSolid;
    bytes[5] = (char)flags;
    bytes[6] = (char)(flags >> 8);
    unsigned length = (unsigned char)bytes[2] | (unsigned char)bytes[3] << 8;
    uint32_t crc = UpdateCrc32(0xFFFFFFFFu, (const unsigned char*)bytes.data() + 4, length);
    bytes[0] = (char)crc;
    bytes[1] = (char)(crc >> 8);
    WriteHostFile(std::string("split.") + extension, bytes);
  }
}

// jpg/test.jpg goes on in the second volume. Kept at the prompt, it is still
// read to its end, so that the member loop goes on behind it there; in a
// solid archive the dictionary needs its bytes too.
TEST_F(Fixtures, AMemberKeptAtThePromptIsPassedIntoTheNextVolume) {
  for (bool solid : {true, false}) {
    SCOPED_TRACE(solid ? "solid" : "not solid");
    for (const char* made : {"exe", "jpg", "Tect.txt"}) std::filesystem::remove_all(made);
    ResetFakes();
    InstallState = StateRunning;
    FilesDone = 0;
    WriteSplitCopy(solid);
    std::filesystem::create_directory("jpg");
    WriteHostFile("jpg/test.jpg", "the user's own");
    FakeAnswers = {OverwriteNo};
    NextVolumeHook = OpenFixtureVolume;
    ExtractSplit("split.ace");
    EXPECT_EQ(ArchiveInfo.Solid, solid);
    EXPECT_EQ(FakeMessages, std::vector<std::string>{});
    EXPECT_EQ(FakeQuestions, std::vector<std::string>{"Overwrite file \"C:\\APPS\\jpg\\test.jpg\"?"});
    EXPECT_EQ(EngineError, 0);
    EXPECT_TRUE(SameBytes(ReadHostFile("exe/test.exe"), Fixture("test.exe")));
    EXPECT_EQ(ReadHostFile("jpg/test.jpg"), "the user's own");
    EXPECT_EQ(ReadHostFile("Tect.txt").size(), 15498u);
    EXPECT_EQ(FilesDone, 5);  // the two directories count too
  }
}

// A letter and two digits up to 99, three digits from 100 on.
TEST(NextVolumeName, CountsOnFromTheExtension) {
  struct Case {
    const char* name;
    const char* next;
  } cases[] = {
      {"Installer.ACE", "Installer.C00"}, {"a.C00", "a.C01"},   {"a.c41", "a.C42"},
      {"a.C98", "a.C99"},                 {"a.C99", "a.100"},   {"a.100", "a.101"},
      {"a.998", "a.999"},                 {"a.1x2", "a.C00"},   {"noperiod", "noperiod.C00"},
      {"x.y\\name.C09", "x.y\\name.C10"},
  };
  for (const Case& c : cases) {
    char next[ArchiveNameSize];
    NextVolumeName(c.name, next, sizeof next);
    EXPECT_STREQ(next, c.next) << c.name;
  }
}

// The installer's archives have no further volume.
TEST_F(Fixtures, SplitArchiveWithoutVolumesIsInvalid) {
  Run(Fixture("Ace.store.split.ace"));
  EXPECT_EQ(FakeMessages, std::vector<std::string>{"\nInvalid archive file: Installer.ACE\n"});
  EXPECT_TRUE(HostExists("exe/test.exe"));
  EXPECT_FALSE(HostExists("jpg/test.jpg"));
}

TEST_F(Fixtures, ALaterVolumeAloneIsInvalid) {
  Run(Fixture("Ace.store.split.c00"));
  EXPECT_EQ(FakeMessages, std::vector<std::string>{"\nInvalid archive file: Installer.ACE\n"});
  EXPECT_FALSE(HostExists("Tect.txt"));
}
