// Uninstalling from log sections written by hand: names no run records, and
// what happens when something cannot be removed.
#include <gtest/gtest.h>

#include <cerrno>

#include "emusystem.h"
#include "platform/emu.h"
#include "system/logsections.h"
#include "system/uninstall.h"

namespace {

const char* const LogFilePathForTest = "C:\\OS2\\INSTALL\\TARVIX.LOG";
// Kept at namespace scope because the callbacks below capture nothing and can only append to
// something they reach by name. It has to be cleared before each run whose lines are checked.
std::string Said;

class UninstallLogTest : public EmuSystemTest {
 protected:
  // Runs a plain uninstall, without the dry run or the unfinished option, and gathers both kinds
  // of line in Said in the order they come. Complaints get "! " in front, so a test can tell them
  // from reports.
  int Uninstall(const char* product) {
    Said.clear();
    UninstallRequest request;
    request.product = product;
    request.report = [](const char* line) { Said += std::string(line) + "\n"; };
    request.complain = [](const char* line) { Said += std::string("! ") + line + "\n"; };
    return UninstallProduct(request);
  }

  // Builds a finished section, from its start to its end line. Each line of the body must bring
  // its own line end, or <End> would run into it. Tests of unfinished runs write their sections
  // out instead, since those must lack <End>.
  std::string Section(const std::string& body) {
    return "[Sample]\r\n<Version>,1.0\r\n<Start>\r\n" + body + "<End>\r\n";
  }
};

TEST_F(UninstallLogTest, NamesThatNoRunRecordsAreLeftAlone) {
  std::string config = Read("C:\\CONFIG.SYS");
  Write("C:\\APP\\a.txt", "a");
  Write("C:\\keep.txt", "keep");
  Write("C:\\APP\\rel.txt", "rel");
  // One entry of six may be acted on, C:\APP\a.txt. The others name the system's configuration,
  // the log itself in small letters and forward slashes, a file reached through "..", a path
  // without a drive, and a directory that resolves to the root.
  Write(LogFilePathForTest, Section("<FileInst>,C:\\CONFIG.SYS\r\n"
                                    "<FileInst>,c:/os2/install/tarvix.log\r\n"
                                    "<FileInst>,C:\\APP\\..\\keep.txt\r\n"
                                    "<FileInst>,APP\\rel.txt\r\n"
                                    "<FileInst>,C:\\APP\\a.txt\r\n"
                                    "<NewDir>,C:\\APP\\..\r\n"));

  EXPECT_EQ(Uninstall("Sample"), 0) << Said;

  EXPECT_EQ(Read("C:\\CONFIG.SYS"), config);
  EXPECT_EQ(Read("C:\\keep.txt"), "keep");
  EXPECT_EQ(Read("C:\\APP\\rel.txt"), "rel");
  // The good entry goes although refused ones stand before it, and the refusals do not count as
  // failures: the result above is still 0.
  EXPECT_FALSE(Exists("C:\\APP\\a.txt")) << Said;
  EXPECT_NE(Said.find("left C:\\APP\\..\\keep.txt: not a file an installation makes"), std::string::npos) << Said;
  std::vector<LogSection> sections;
  ASSERT_EQ(ReadLogSections(LogFilePathForTest, sections), 1);
  EXPECT_EQ(sections[0].state, SectionUninstalled);
}

TEST_F(UninstallLogTest, WhatCannotBeDeletedKeepsTheInstallationRecorded) {
  Write("C:\\APP\\a.txt", "a");
  Write("C:\\APP\\busy\\inside.txt", "x");  // a directory where the log has a file
  // The entry that fails stands first, so that the deletion of a.txt shows the uninstall going on
  // after a failure.
  std::string log = Section("<FileInst>,C:\\APP\\busy\r\n<FileInst>,C:\\APP\\a.txt\r\n");
  Write(LogFilePathForTest, log);

  EXPECT_EQ(Uninstall("Sample"), 2);

  EXPECT_FALSE(Exists("C:\\APP\\a.txt"));
  EXPECT_NE(Said.find("cannot delete C:\\APP\\busy"), std::string::npos) << Said;
  EXPECT_NE(Said.find("! 1 of the installation's files, directories or objects could not be removed"), std::string::npos) << Said;
  // Its own section ends without the mark: the installation still stands.
  EXPECT_EQ(Read(LogFilePathForTest), log + "[Sample]\r\n<Version>,1.0\r\n<Uninstall>\r\n<End>\r\n");
  // Once it can go, uninstalling again finishes the work.
  std::filesystem::remove_all(Host("C:\\APP\\busy"));
  // A plain file now stands where the directory was, so the entry can be deleted. The a.txt
  // removed by the first run is reported as already gone, which is no failure, and the result
  // changes from 2 to 0.
  Write("C:\\APP\\busy", "file");
  EXPECT_EQ(Uninstall("Sample"), 0) << Said;
  EXPECT_NE(Said.find("already gone: C:\\APP\\a.txt"), std::string::npos) << Said;
  EXPECT_FALSE(Exists("C:\\APP\\busy"));
}

// What cannot be looked at or removed for a reason other than someone
// else's files is a failure: the installation stays recorded.
TEST_F(UninstallLogTest, UnreadableDesktopAndFailedDirectoryRemovalFailTheUninstall) {
  struct Case {
    const char* what;
    std::string body;
    const char* said;
  } cases[] = {
      {"a desktop that cannot be read", "<WPSProgramAdd>,App,app.exe,,<WP_DESKTOP>,<APP>,\r\n",
       "cannot destroy WPProgram \"App\" <APP> in the desktop: the desktop cannot be read"},
      {"a directory the device cannot remove", "<NewDir>,C:\\APP\r\n", "cannot remove the directory C:\\APP: "},
  };
  for (const Case& c : cases) {
    // The first case leaves a directory named objects.txt behind. It must go before the second
    // case, or the desktop would be unreadable there too.
    std::filesystem::remove_all(root / "objects.txt");
    std::filesystem::create_directories(Host("C:\\APP"));
    // True when the body begins with "<WPS": searching backwards from position 0 can only match at
    // the start. It chooses which of the two failures is set up.
    bool desktop = c.body.rfind("<WPS", 0) == 0;
    // A directory where the desktop's file belongs makes it unreadable. The other case has the
    // first delete call fail with EIO, on an empty directory that could otherwise be removed.
    if (desktop) std::filesystem::create_directory(root / "objects.txt");
    else EmuFailCall(EmuCallDelete, 1, EIO);
    std::string log = Section(c.body);
    Write(LogFilePathForTest, log);

    EXPECT_EQ(Uninstall("Sample"), 2) << c.what << "\n" << Said;
    // Disarmed at once, so that a failure which was never used up cannot strike a later delete.
    EmuFailCall(EmuCallDelete, 0, 0);

    EXPECT_NE(Said.find(c.said), std::string::npos) << c.what << "\n" << Said;
    // Neither excuse may appear: a missing object or a directory with someone else's files would
    // let the uninstall succeed, while these failures must keep the installation recorded.
    EXPECT_EQ(Said.find("already gone"), std::string::npos) << c.what << "\n" << Said;
    EXPECT_EQ(Said.find("holds files that are not"), std::string::npos) << c.what << "\n" << Said;
    std::vector<LogSection> sections;
    ASSERT_EQ(ReadLogSections(LogFilePathForTest, sections), 1);
    EXPECT_NE(sections[0].state, SectionUninstalled) << c.what;
  }
  std::filesystem::remove_all(root / "objects.txt");
}

TEST_F(UninstallLogTest, MarkBeginsOnALineOfItsOwnAfterACutLine) {
  // The log stops in the middle of a section with no line end after the last name. That name still
  // counts as an entry, which is why one file is listed below.
  Write(LogFilePathForTest, Section("") + "[Tool]\r\n<Version>,2\r\n<Start>\r\n<FileInst>,C:\\TOOL\\cut");
  Write("C:\\TOOL\\cut", "x");
  EXPECT_EQ(Uninstall("Tool"), 1) << Said;  // not finished: offered with --unfinished only
  EXPECT_NE(Said.find("It lists 1 files and 0 directories"), std::string::npos) << Said;

  // The same uninstall with the unfinished option set goes ahead. Neither callback is set here, so
  // the run is judged by its result and the log alone.
  UninstallRequest request;
  request.product = "Tool";
  request.unfinished = 1;
  EXPECT_EQ(UninstallProduct(request), 0);
  std::string log = Read(LogFilePathForTest);
  // The line end after "cut" is the one the uninstall has to add. Without it [Tool] would become
  // part of the file name, and the section with the mark would be lost.
  std::string tail = "<FileInst>,C:\\TOOL\\cut\r\n[Tool]\r\n<Version>,2\r\n<Uninstall>\r\n<Uninstalled>\r\n<End>\r\n";
  ASSERT_GE(log.size(), tail.size());
  EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
  EXPECT_FALSE(Exists("C:\\TOOL\\cut"));
}

TEST_F(UninstallLogTest, KilledRunGivesBackTheFilesItReplaced) {
  Write("C:\\APP\\a.txt", "new a");
  Write("C:\\APP\\a.txt~KEPT", "old a");
  Write("C:\\APP\\b.txt~KEPT", "old b");  // moved aside, then killed before its record
  Write("C:\\APP\\c.txt", "new c");
  // The three files stand for three stages. For a.txt both the old and the new file exist, c.txt
  // replaced nothing, and b.txt has its kept copy but no <FileInst> line and no new file. With no
  // <End>, the run counts as unfinished.
  Write(LogFilePathForTest, "[Sample]\r\n<Version>,1.0\r\n<Start>\r\n"
                            "<FileKept>,C:\\APP\\a.txt\r\n<FileInst>,C:\\APP\\a.txt\r\n"
                            "<FileInst>,C:\\APP\\c.txt\r\n<FileKept>,C:\\APP\\b.txt\r\n");
  Said.clear();
  UninstallRequest request;
  request.product = "Sample";
  request.unfinished = 1;
  request.report = [](const char* line) { Said += std::string(line) + "\n"; };
  EXPECT_EQ(UninstallProduct(request), 0) << Said;

  // Both kept files are back under their own names, so the ~KEPT copies are gone, while c.txt,
  // with nothing to put back, is simply deleted.
  EXPECT_EQ(Read("C:\\APP\\a.txt"), "old a");
  EXPECT_EQ(Read("C:\\APP\\b.txt"), "old b");
  EXPECT_FALSE(Exists("C:\\APP\\c.txt"));
  EXPECT_FALSE(Exists("C:\\APP\\a.txt~KEPT"));
  EXPECT_FALSE(Exists("C:\\APP\\b.txt~KEPT"));
  EXPECT_NE(Said.find("put back the file it replaced: C:\\APP\\a.txt"), std::string::npos) << Said;
}

}  // namespace

namespace {

// After an upgrade the newer section is the installation: a file the older
// version listed as well goes with it, while another product's listing of
// a file keeps that one.
TEST_F(UninstallLogTest, AfterAnUpgradeTheOlderVersionsListingKeepsNothing) {
  Write("C:\\APP\\a.txt", "a 2.0");
  Write("C:\\APP\\shared.txt", "shared");
  // Two sections of Sample list a.txt, and one of Other lists shared.txt. Only a listing by a
  // different product may hold a file back.
  Write(LogFilePathForTest, "[Sample]\r\n<Version>,1.0\r\n<Start>\r\n<FileInst>,C:\\APP\\a.txt\r\n<End>\r\n"
                            "[Other]\r\n<Version>,3\r\n<Start>\r\n<FileInst>,C:\\APP\\shared.txt\r\n<End>\r\n"
                            "[Sample]\r\n<Version>,2.0\r\n<Start>\r\n<FileInst>,C:\\APP\\a.txt\r\n"
                            "<FileInst>,C:\\APP\\shared.txt\r\n<End>\r\n");

  EXPECT_EQ(Uninstall("Sample"), 0) << Said;

  EXPECT_FALSE(Exists("C:\\APP\\a.txt")) << Said;
  EXPECT_EQ(Read("C:\\APP\\shared.txt"), "shared");
  EXPECT_NE(Said.find("kept C:\\APP\\shared.txt: Other 3 lists it too"), std::string::npos) << Said;
}

// One file however the sections spell it: each is deleted once, another
// product's listing in any spelling keeps it, and the directories go
// deepest first, with the one an earlier uninstall had to leave because
// this installation's files were in it.
TEST_F(UninstallLogTest, EveryFileAndDirectoryIsOneWhateverItsSpelling) {
  Write("C:\\APP\\a.txt", "a");
  Write("C:\\APP\\SUB\\b.txt", "b");
  Write("C:\\SHARE\\shared.txt", "shared");
  // Old is already uninstalled, yet its c:/app entry still has to be picked up. Other spells the
  // shared file with a doubled slash, other letter case and a trailing period. Sample names SUB
  // and a.txt twice each, in different spellings.
  std::string log = "[Old]\r\n<Version>,1\r\n<Start>\r\n<NewDir>,c:/app\r\n<End>\r\n"
                    "[Old]\r\n<Version>,1\r\n<Uninstall>\r\n<Uninstalled>\r\n<End>\r\n"
                    "[Other]\r\n<Version>,3\r\n<Start>\r\n<FileInst>,c:/share//SHARED.TXT.\r\n<End>\r\n" +
                    Section("<NewDir>,C:\\APP\\SUB\r\n<NewDir>,c:\\app\\sub\\\r\n"
                            "<FileInst>,C:\\APP\\a.txt\r\n<FileInst>,c:\\App\\.\\A.TXT\r\n"
                            "<FileInst>,C:\\APP\\SUB\\b.txt\r\n<FileInst>,C:\\Share\\shared.txt\r\n");
  Write(LogFilePathForTest, log);

  struct Case {
    bool dryRun;
    std::vector<std::string> said;  // each exactly once
  };
  // The dry run comes first because it must leave everything in place: the real run then finds the
  // same files and says the same things in the past tense.
  const Case cases[] = {
      {true, {"would delete C:\\APP\\a.txt", "would delete C:\\APP\\SUB\\b.txt",
              "kept C:\\Share\\shared.txt: Other 3 lists it too", "would remove the directory C:\\APP\\SUB",
              "would remove the directory C:\\app"}},
      {false, {"deleted C:\\APP\\a.txt", "deleted C:\\APP\\SUB\\b.txt",
               "kept C:\\Share\\shared.txt: Other 3 lists it too", "removed the directory C:\\APP\\SUB",
               "removed the directory C:\\app"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dryRun ? "dry run" : "uninstall");
    Said.clear();
    UninstallRequest request;
    request.product = "Sample";
    request.dryRun = c.dryRun;
    request.report = [](const char* line) { Said += std::string(line) + "\n"; };
    request.complain = [](const char* line) { Said += std::string("! ") + line + "\n"; };
    EXPECT_EQ(UninstallProduct(request), 0) << Said;
    for (const std::string& line : c.said) {
      // The line end is part of the search, so a name cannot match the beginning of a longer one.
      // The second search starts one character further on and must find nothing.
      size_t at = Said.find(line + "\n");
      EXPECT_NE(at, std::string::npos) << line << " in:\n" << Said;
      EXPECT_EQ(Said.find(line + "\n", at + 1), std::string::npos) << line << " twice in:\n" << Said;
    }
    // A second spelling that was not recognised would be tried after the file had gone, and would
    // show up here.
    EXPECT_EQ(Said.find("already gone"), std::string::npos) << Said;
  }
  // APP can only go once SUB has, so its absence also proves the order.
  EXPECT_FALSE(Exists("C:\\APP"));
  EXPECT_EQ(Read("C:\\SHARE\\shared.txt"), "shared");
}

}  // namespace
