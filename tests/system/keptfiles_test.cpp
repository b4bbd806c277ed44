// Kept copies of replaced files, settled from the install log after a run
// that could not finish its own work.
#include <gtest/gtest.h>

#include "emusystem.h"
#include "platform/dos.h"
#include "system/keptfiles.h"

namespace {

using KeptFilesTest = EmuSystemTest;

std::string Kept(const char* path) { return std::string("<FileKept>,") + path + "\r\n"; }
const std::string Header = "[Sample]\r\n<Version>,2.0\r\n<Start>\r\n";

TEST_F(KeptFilesTest, SettlingFollowsHowEachRunEnded) {
  struct Case {
    const char* what;
    std::string log;
    int restored;
    const char* file;  // C:\APP\a.txt afterwards
    bool keptLeft;
  } cases[] = {
      {"killed: no end", Header + Kept("C:\\APP\\a.txt"), 1, "old", false},
      {"files removed", Header + Kept("C:\\APP\\a.txt") + "<Removed>\r\n<End>\r\n", 1, "old", false},
      {"ended", Header + Kept("C:\\APP\\a.txt") + "<End>\r\n", 0, "new", false},
      {"killed, then a later run", Header + Kept("C:\\APP\\a.txt") + Header + "<End>\r\n", 1, "old", false},
      {"record cut short", Header + "<FileKept>,C:\\APP\\a.txt", 0, "new", true},
      // The copy on the disk is the killed run's: the earlier run's end does
      // not make it go.
      {"ended, then a killed run", Header + Kept("C:\\APP\\a.txt") + "<End>\r\n" + Header + Kept("C:\\APP\\a.txt"),
       1, "old", false},
      {"ended, then a killed run in other case", Header + Kept("C:\\APP\\a.txt") + "<End>\r\n" + Header +
       Kept("C:\\app\\A.TXT"), 1, "old", false},
      {"killed, then ended", Header + Kept("C:\\APP\\a.txt") + Header + Kept("C:\\APP\\a.txt") + "<End>\r\n", 0,
       "new", false},
      // An uninstalled run had ended before it was undone.
      {"ended, then uninstalled", Header + Kept("C:\\APP\\a.txt") + "<End>\r\n[Sample]\r\n<Version>,2.0\r\n"
       "<Uninstall>\r\n<Uninstalled>\r\n<End>\r\n", 0, "new", false},
  };
  for (const Case& c : cases) {
    Write("C:\\APP\\a.txt", "new");
    Write(std::string("C:\\APP\\a.txt") + KeptSuffix, "old");
    Write("C:\\OS2\\INSTALL\\TARVIX.LOG", c.log);
    EXPECT_EQ(SettleKeptFiles(), c.restored) << c.what;
    EXPECT_EQ(Read("C:\\APP\\a.txt"), c.file) << c.what;
    EXPECT_EQ(Exists(std::string("C:\\APP\\a.txt") + KeptSuffix), c.keptLeft) << c.what;
  }
}

// Settling for one product leaves another's kept copies, and an older run
// of the product does not decide about a copy a later run of another kept.
TEST_F(KeptFilesTest, SettlingForOneProductLeavesTheOthers) {
  const std::string other = "[Other]\r\n<Version>,1\r\n<Start>\r\n";
  for (const std::string& log : {other + Kept("C:\\APP\\a.txt"), Header + Kept("C:\\APP\\a.txt") + other +
                                                                       Kept("C:\\APP\\a.txt")}) {
    Write("C:\\APP\\a.txt", "new");
    Write(std::string("C:\\APP\\a.txt") + KeptSuffix, "old");
    Write("C:\\OS2\\INSTALL\\TARVIX.LOG", log);
    EXPECT_EQ(SettleKeptFiles(nullptr, "Sample"), 0) << log;
    EXPECT_EQ(Read("C:\\APP\\a.txt"), "new") << log;
  }
  std::vector<std::string> told;
  EXPECT_EQ(SettleKeptFiles([&](const std::string& path) { told.push_back(path); }), 1);
  EXPECT_EQ(told, std::vector<std::string>{"C:\\APP\\a.txt"});
  EXPECT_EQ(Read("C:\\APP\\a.txt"), "old");
}

// Ended, but the new file is not there (a stop deleted what it had written):
// the kept copy goes back rather than away.
TEST_F(KeptFilesTest, EndedRunWithoutTheNewFilePutsTheOldOneBack) {
  std::filesystem::remove(Host("C:\\APP\\a.txt"));
  Write(std::string("C:\\APP\\a.txt") + KeptSuffix, "old");
  Write("C:\\OS2\\INSTALL\\TARVIX.LOG", Header + Kept("C:\\APP\\a.txt") + "<End>\r\n");
  SettleKeptFiles();
  EXPECT_EQ(Read("C:\\APP\\a.txt"), "old");
}

// A killed run still claims its files, so the log tells that the kept ones
// went back; a run whose files were removed claims nothing, and a mark of
// its product and version would take the files from an earlier run.
TEST_F(KeptFilesTest, OnlyARunThatStillClaimsItsFilesIsMarkedAsGivingThemBack) {
  const std::string earlier = Header + "<FileInst>,C:\\APP\\a.txt\r\n<End>\r\n";
  struct Case {
    const char* what;
    std::string log;
    bool marked;
  } cases[] = {
      {"killed", earlier + Header + Kept("C:\\APP\\a.txt"), true},
      {"files removed", earlier + Header + Kept("C:\\APP\\a.txt") + "<Removed>\r\n<End>\r\n", false},
  };
  for (const Case& c : cases) {
    Write("C:\\APP\\a.txt", "new");
    Write(std::string("C:\\APP\\a.txt") + KeptSuffix, "old");
    Write("C:\\OS2\\INSTALL\\TARVIX.LOG", c.log);
    EXPECT_EQ(SettleKeptFiles(), 1) << c.what;
    EXPECT_EQ(Read("C:\\APP\\a.txt"), "old") << c.what;
    EXPECT_EQ(Read("C:\\OS2\\INSTALL\\TARVIX.LOG") != c.log, c.marked) << c.what;
  }
}

TEST_F(KeptFilesTest, KeepingRecordsFirstAndRefusesAnUnsettledCopy) {
  snprintf(InstallPath, sizeof InstallPath, "C:\\APP");
  Write("C:\\APP\\a.txt", "old");
  Write("C:\\APP\\b.txt", "old b");
  Write(std::string("C:\\APP\\b.txt") + KeptSuffix, "an earlier run's");
  std::filesystem::create_directories(Host("C:\\APP\\dir"));
  ASSERT_EQ(DosSetCurrentDir("C:\\APP"), 0u);
  EXPECT_EQ(KeepReplacedFile("a.txt"), 0);
  EXPECT_EQ(KeepReplacedFile("b.txt"), 2);
  EXPECT_EQ(KeepReplacedFile("dir"), -1);
  // A file this run made itself is replaced, not kept over an earlier copy.
  Write("C:\\APP\\doc\\c.txt", "this run's");
  NoteInstalledFile("doc/c.txt");
  EXPECT_EQ(KeepReplacedFile("DOC\\C.TXT"), -1);
  // So is one it made after that question.
  Write("C:\\APP\\doc\\d.txt", "this run's too");
  NoteInstalledFile("doc\\d.txt");
  EXPECT_EQ(KeepReplacedFile("doc/D.txt"), -1);
  EXPECT_EQ(Logged(), "<FileKept>,C:\\APP\\a.txt\r\n");
  EXPECT_EQ(Read(std::string("C:\\APP\\a.txt") + KeptSuffix), "old");
  EXPECT_EQ(Read("C:\\APP\\b.txt"), "old b");
  Write("C:\\APP\\a.txt", "new");
  DeleteKeptFiles();
  EXPECT_EQ(Read("C:\\APP\\a.txt"), "new");
  EXPECT_FALSE(Exists(std::string("C:\\APP\\a.txt") + KeptSuffix));

  // A log that cannot take the record: the file stays where it is, since
  // a copy kept with no record would never be settled.
  Write("C:\\APP\\c.txt", "old c");
  LogFailed = 1;
  EXPECT_EQ(KeepReplacedFile("c.txt"), 1);
  LogFailed = 0;
  EXPECT_EQ(Read("C:\\APP\\c.txt"), "old c");
  EXPECT_FALSE(Exists(std::string("C:\\APP\\c.txt") + KeptSuffix));
}

}  // namespace
