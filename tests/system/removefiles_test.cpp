// Removing the files of a stopped installation as the install log lists them.
#include <gtest/gtest.h>

#include "emusystem.h"
#include "system/installlog.h"

namespace {

// Runs RemoveInstalledFiles on logs written by hand and checks which files survive. Remove makes
// the files, writes the log and returns one flag for each file, while Section and FileRecord build
// the log texts. The tests also look at the globals the removal leaves behind: FilesDone, which
// goes below zero by one for each file record handled, and LogClosed.
class RemoveFilesTest : public EmuSystemTest {
 protected:
  // Makes the files named, writes the log and runs the removal; returns
  // which of the files are left, as a string of 0 and 1 flags.
  std::string Remove(const std::string& log, const std::vector<std::string>& files) {
    // Files deleted by an earlier case are made again here, so each case starts with all of them.
    for (const std::string& file : files) Write(file, "data");
    Write("C:\\OS2\\INSTALL\\TARVIX.LOG", log);
    RemoveInstalledFiles();
    std::string left;
    // For three files "110" means that the first two are left and the third was deleted.
    for (const std::string& file : files) left += Exists(file) ? '1' : '0';
    return left;
  }
};

// The header comes with its brackets and the version with its tag, so that a case can pass a line
// that is deliberately not a header, such as "Sample]".
std::string Section(const char* header, const char* version, const std::string& body) {
  return std::string(header) + "\r\n" + version + "\r\n<Start>\r\n" + body + "<End>\r\n";
}

std::string FileRecord(const char* path) { return std::string("<FileInst>,") + path + "\r\n"; }

// The third name holds a space and a comma: a record's name runs to the end of its line, and
// splitting at commas would lose the end of this one.
const std::vector<std::string> Files = {"C:\\APP\\a.txt", "C:\\APP\\b.txt", "C:\\APP\\c d,e.txt"};

// The name and version are matched as substrings here: "Sample" is found in "[Sample Pro]" and
// "1.0" in "1.0b", so that later section is chosen, its two files go and the count is -2. A
// section that does not match leaves the count at 0.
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
    // SetUp runs once for the test, not for each case, so the globals the removal changes are put
    // back by hand. Without this LogClosed would still be 1 from the case before and its check
    // would prove nothing.
    FilesDone = 0;
    LogClosed = 0;
    EXPECT_EQ(Remove(c.log, Files), c.left) << c.what;
    EXPECT_EQ(FilesDone, c.filesDone) << c.what;
    EXPECT_EQ(LogClosed, 1) << c.what;
  }
}

TEST_F(RemoveFilesTest, GoneFilesCountAndDirectoriesStay) {
  // Only x is made as a file. gone.txt does not exist and doc is a directory, yet all three file
  // records count, while the two "<NewDir>" records add nothing.
  std::string log = Section("[Sample]", "<Version>,1.0",
                            "<NewDir>,C:\\APP\r\n<NewDir>,C:\\APP\\doc\r\n" + FileRecord("C:\\APP\\doc\\x") +
                                FileRecord("C:\\APP\\gone.txt") + FileRecord("C:\\APP\\doc"));
  EXPECT_EQ(Remove(log, {"C:\\APP\\doc\\x"}), "0");
  EXPECT_EQ(FilesDone, -3);  // every record counts, deleted or not
  EXPECT_TRUE(std::filesystem::is_directory(Host("C:\\APP\\doc")));
}

TEST_F(RemoveFilesTest, MissingLogDeletesNothing) {
  // Removing a file that is not there is no error, so this works whether or not the fresh system
  // has a log.
  std::filesystem::remove(Host("C:\\OS2\\INSTALL\\TARVIX.LOG"));
  RemoveInstalledFiles();
  EXPECT_EQ(LogClosed, 1);
  EXPECT_EQ(FilesDone, 0);
}

}  // namespace
