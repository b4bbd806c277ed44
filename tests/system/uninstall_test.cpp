// Uninstalling from log sections written by hand: names no run records, and
// what happens when something cannot be removed.
#include <gtest/gtest.h>

#include "emusystem.h"
#include "system/logsections.h"
#include "system/uninstall.h"

namespace {

const char* const LogFilePathForTest = "C:\\OS2\\INSTALL\\TARVIX.LOG";
std::string Said;

class UninstallLogTest : public EmuSystemTest {
 protected:
  int Uninstall(const char* product) {
    Said.clear();
    UninstallRequest request;
    request.product = product;
    request.report = [](const char* line) { Said += std::string(line) + "\n"; };
    request.complain = [](const char* line) { Said += std::string("! ") + line + "\n"; };
    return UninstallProduct(request);
  }

  std::string Section(const std::string& body) {
    return "[Sample]\r\n<Version>,1.0\r\n<Start>\r\n" + body + "<End>\r\n";
  }
};

TEST_F(UninstallLogTest, NamesThatNoRunRecordsAreLeftAlone) {
  std::string config = Read("C:\\CONFIG.SYS");
  Write("C:\\APP\\a.txt", "a");
  Write("C:\\keep.txt", "keep");
  Write("C:\\APP\\rel.txt", "rel");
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
  EXPECT_FALSE(Exists("C:\\APP\\a.txt")) << Said;
  EXPECT_NE(Said.find("left C:\\APP\\..\\keep.txt: not a file an installation makes"), std::string::npos) << Said;
  std::vector<LogSection> sections;
  ASSERT_EQ(ReadLogSections(LogFilePathForTest, sections), 1);
  EXPECT_EQ(sections[0].state, SectionUninstalled);
}

TEST_F(UninstallLogTest, WhatCannotBeDeletedKeepsTheInstallationRecorded) {
  Write("C:\\APP\\a.txt", "a");
  Write("C:\\APP\\busy\\inside.txt", "x");  // a directory where the log has a file
  std::string log = Section("<FileInst>,C:\\APP\\busy\r\n<FileInst>,C:\\APP\\a.txt\r\n");
  Write(LogFilePathForTest, log);

  EXPECT_EQ(Uninstall("Sample"), 1);

  EXPECT_FALSE(Exists("C:\\APP\\a.txt"));
  EXPECT_NE(Said.find("cannot delete C:\\APP\\busy"), std::string::npos) << Said;
  EXPECT_NE(Said.find("! 1 of the installation's files, directories or objects could not be removed"), std::string::npos) << Said;
  // Its own section ends without the mark: the installation still stands.
  EXPECT_EQ(Read(LogFilePathForTest), log + "[Sample]\r\n<Version>,1.0\r\n<Uninstall>\r\n<End>\r\n");
  // Once it can go, uninstalling again finishes the work.
  std::filesystem::remove_all(Host("C:\\APP\\busy"));
  Write("C:\\APP\\busy", "file");
  EXPECT_EQ(Uninstall("Sample"), 0) << Said;
  EXPECT_NE(Said.find("already gone: C:\\APP\\a.txt"), std::string::npos) << Said;
  EXPECT_FALSE(Exists("C:\\APP\\busy"));
}

TEST_F(UninstallLogTest, MarkBeginsOnALineOfItsOwnAfterACutLine) {
  Write(LogFilePathForTest, Section("") + "[Tool]\r\n<Version>,2\r\n<Start>\r\n<FileInst>,C:\\TOOL\\cut");
  Write("C:\\TOOL\\cut", "x");
  EXPECT_EQ(Uninstall("Tool"), 1) << Said;  // not finished: offered with --unfinished only
  EXPECT_NE(Said.find("It lists 1 files and 0 directories"), std::string::npos) << Said;

  UninstallRequest request;
  request.product = "Tool";
  request.unfinished = 1;
  EXPECT_EQ(UninstallProduct(request), 0);
  std::string log = Read(LogFilePathForTest);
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
  Write(LogFilePathForTest, "[Sample]\r\n<Version>,1.0\r\n<Start>\r\n"
                            "<FileKept>,C:\\APP\\a.txt\r\n<FileInst>,C:\\APP\\a.txt\r\n"
                            "<FileInst>,C:\\APP\\c.txt\r\n<FileKept>,C:\\APP\\b.txt\r\n");
  Said.clear();
  UninstallRequest request;
  request.product = "Sample";
  request.unfinished = 1;
  request.report = [](const char* line) { Said += std::string(line) + "\n"; };
  EXPECT_EQ(UninstallProduct(request), 0) << Said;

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
  Write(LogFilePathForTest, "[Sample]\r\n<Version>,1.0\r\n<Start>\r\n<FileInst>,C:\\APP\\a.txt\r\n<End>\r\n"
                            "[Other]\r\n<Version>,3\r\n<Start>\r\n<FileInst>,C:\\APP\\shared.txt\r\n<End>\r\n"
                            "[Sample]\r\n<Version>,2.0\r\n<Start>\r\n<FileInst>,C:\\APP\\a.txt\r\n"
                            "<FileInst>,C:\\APP\\shared.txt\r\n<End>\r\n");

  EXPECT_EQ(Uninstall("Sample"), 0) << Said;

  EXPECT_FALSE(Exists("C:\\APP\\a.txt")) << Said;
  EXPECT_EQ(Read("C:\\APP\\shared.txt"), "shared");
  EXPECT_NE(Said.find("kept C:\\APP\\shared.txt: Other 3 lists it too"), std::string::npos) << Said;
}

}  // namespace
