// The real archives of the test data, through the installer's path.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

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

static void ExtractSplitFixture(void) {
  SelfFile = fopen(FixturePath("Ace.store.split.ace").c_str(), "rb");
  ASSERT_NE(SelfFile, nullptr);
  fseek(SelfFile, 0, SEEK_END);
  ArchiveStart = 0;
  ArchiveSize = (int32_t)ftell(SelfFile);
  ResetEngine();
  ExtractArchive(FixturePath("Ace.store.split.ace").c_str(), ModeExtract);
}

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
