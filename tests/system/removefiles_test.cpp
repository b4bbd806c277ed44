// Removing the files of a stopped installation as the install log lists them.
#include <gtest/gtest.h>

#include "emusystem.h"
#include "platform/dos.h"
#include "system/installlog.h"

namespace {

class RemoveFilesTest : public EmuSystemTest {
 protected:
  // Makes the files named, writes the log and runs the removal; returns
  // which of the files are left, as a string of 0 and 1 flags.
  std::string Remove(const std::string& log, const std::vector<std::string>& files) {
    for (const std::string& file : files) Write(file, "data");
    Write("C:\\OS2\\INSTALL\\TARVIX.LOG", log);
    RemoveInstalledFiles();
    std::string left;
    for (const std::string& file : files) left += Exists(file) ? '1' : '0';
    return left;
  }
};

std::string Section(const char* header, const char* version, const std::string& body) {
  return std::string(header) + "\r\n" + version + "\r\n<Start>\r\n" + body + "<End>\r\n";
}

std::string FileRecord(const char* path) { return std::string("<FileInst>,") + path + "\r\n"; }

const std::vector<std::string> Files = {"C:\\APP\\a.txt", "C:\\APP\\b.txt", "C:\\APP\\c d,e.txt"};

TEST_F(RemoveFilesTest, SectionChoice) {
  struct Case {
    const char* what;
    std::string log;
    const char* left;  // which of Files remain
    int filesDone;
  } cases[] = {
      {"last matching section wins",
       Section("[Sample]", "<Version>,1.0", FileRecord("C:\\APP\\a.txt")) +
           Section("[Sample]", "<Version>,1.0", FileRecord("C:\\APP\\b.txt")) +
           Section("[Sample]", "<Version>,1.0", FileRecord("C:\\APP\\c d,e.txt") + "<Removed>\r\n"),
       "110", -1},
      {"substring matches of name and version",
       Section("[Sample]", "<Version>,1.0", FileRecord("C:\\APP\\a.txt")) +
           Section("[Sample Pro]", "<Version>,1.0b", FileRecord("C:\\APP\\b.txt") + FileRecord("C:\\APP\\c d,e.txt")),
       "100", -2},
      {"version not directly after the header",
       Section("[Sample]", "<Version>,1.0", FileRecord("C:\\APP\\a.txt")) +
           "[Sample]\r\n<Start>\r\n<Version>,1.0\r\n" + FileRecord("C:\\APP\\b.txt") + "<End>\r\n",
       "011", -1},
      {"other products and versions", Section("[Other]", "<Version>,1.0", FileRecord("C:\\APP\\a.txt")) +
                                          Section("[Sample]", "<Version>,2.0", FileRecord("C:\\APP\\b.txt")),
       "111", 0},
      {"stops at the section's end",
       Section("[Sample]", "<Version>,1.0", FileRecord("C:\\APP\\a.txt")) +
           Section("[Other]", "<Version>,1.0", FileRecord("C:\\APP\\b.txt")),
       "011", -1},
      {"lines ended by a line feed alone", "[Sample]\n<Version>,1.0\n<FileInst>,C:\\APP\\c d,e.txt\n", "110", -1},
      // A failed write cut the last record short: the name it holds may be
      // the beginning of another file's.
      {"record cut before its line ending", "[Sample]\r\n<Version>,1.0\r\n<Start>\r\n" + FileRecord("C:\\APP\\b.txt") +
                                                "<FileInst>,C:\\APP\\a.txt",
       "101", -1},
      {"a header is a line that begins with '['",
       Section("[Sample]", "<Version>,1.0", FileRecord("C:\\APP\\a.txt")) +
           Section(" [Sample]", "<Version>,1.0", FileRecord("C:\\APP\\b.txt")) +
           Section("Sample]", "<Version>,1.0", FileRecord("C:\\APP\\c d,e.txt")),
       "011", -1},
  };
  for (const Case& c : cases) {
    FilesDone = 0;
    LogClosed = 0;
    EXPECT_EQ(Remove(c.log, Files), c.left) << c.what;
    EXPECT_EQ(FilesDone, c.filesDone) << c.what;
    EXPECT_EQ(LogClosed, 1) << c.what;
  }
}

TEST_F(RemoveFilesTest, GoneFilesCount) {
  std::string log = Section("[Sample]", "<Version>,1.0",
                            FileRecord("C:\\APP\\x") + FileRecord("C:\\APP\\gone.txt") + FileRecord("C:\\APP\\y"));
  EXPECT_EQ(Remove(log, {"C:\\APP\\x", "C:\\APP\\y"}), "00");
  EXPECT_EQ(FilesDone, -3);  // every record counts, deleted or not
}

// The directories the run made go once its files are gone, the last made
// first; one that holds a file of someone else's stays, and so do its
// parents and the directories of other sections.
TEST_F(RemoveFilesTest, MadeDirectoriesGoWhenEmpty) {
  struct Case {
    const char* what;
    std::vector<std::string> others;  // files that are not the run's
    const char* emptyDir;             // a directory that is not the run's, or ""
    std::string body;                 // the run's records
    std::vector<std::string> staying, going;
  } cases[] = {
      {"destination, its parent and a member's directory",
       {},
       "",
       "<NewDir>,C:\\APPS\r\n<NewDir>,C:\\APPS\\APP\r\n<NewDir>,C:\\APPS\\APP\\doc\r\n" +
           FileRecord("C:\\APPS\\APP\\doc\\x"),
       {},
       {"C:\\APPS\\APP\\doc", "C:\\APPS\\APP", "C:\\APPS"}},
      {"a directory with the user's file in it",
       {"C:\\APPS\\APP\\mine.txt"},
       "",
       "<NewDir>,C:\\APPS\r\n<NewDir>,C:\\APPS\\APP\r\n<NewDir>,C:\\APPS\\APP\\doc\r\n" +
           FileRecord("C:\\APPS\\APP\\doc\\x"),
       {"C:\\APPS\\APP", "C:\\APPS"},
       {"C:\\APPS\\APP\\doc"}},
      {"a directory of an earlier section",
       {},
       "",
       FileRecord("C:\\OLD\\new.txt"),
       {"C:\\OLD"},
       {}},
      // A failed write cut the last record short: the name it holds may be
      // the beginning of another directory's.
      {"a record cut short names no directory",
       {},
       "C:\\APPS\\APP\\d",
       "<NewDir>,C:\\APPS\\APP\\doc\r\n" + FileRecord("C:\\APPS\\APP\\doc\\x") + "<NewDir>,C:\\APPS\\APP\\d",
       {"C:\\APPS\\APP\\d", "C:\\APPS\\APP"},
       {"C:\\APPS\\APP\\doc"}},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(Host("C:\\APPS"));
    std::filesystem::remove_all(Host("C:\\OLD"));
    std::filesystem::create_directories(Host("C:\\APPS\\APP\\doc"));
    if (c.emptyDir[0]) std::filesystem::create_directories(Host(c.emptyDir));
    std::filesystem::create_directories(Host("C:\\OLD"));
    for (const std::string& file : c.others) Write(file, "not the run's");
    // The run copied into its destination as the current directory.
    snprintf(InstallPath, sizeof InstallPath, "C:\\APPS\\APP");
    ASSERT_EQ(DosSetCurrentDir(InstallPath), NO_ERROR);
    std::string log = "[Sample]\r\n<Version>,1.0\r\n<Start>\r\n<NewDir>,C:\\OLD\r\n<End>\r\n"
                      "[Sample]\r\n<Version>,1.0\r\n<Start>\r\n" + c.body;
    Remove(log, {"C:\\APPS\\APP\\doc\\x", "C:\\OLD\\new.txt"});
    for (const std::string& dir : c.staying) EXPECT_TRUE(std::filesystem::is_directory(Host(dir))) << c.what << ": " << dir;
    for (const std::string& dir : c.going) EXPECT_FALSE(std::filesystem::exists(Host(dir))) << c.what << ": " << dir;
    for (const std::string& file : c.others) EXPECT_EQ(Read(file), "not the run's") << c.what;
  }
}

TEST_F(RemoveFilesTest, MissingLogDeletesNothing) {
  std::filesystem::remove(Host("C:\\OS2\\INSTALL\\TARVIX.LOG"));
  RemoveInstalledFiles();
  EXPECT_EQ(LogClosed, 1);
  EXPECT_EQ(FilesDone, 0);
}

}  // namespace
