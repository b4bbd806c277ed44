// Output names, directories, replacing existing files and the log records.
#include <gtest/gtest.h>

#include <filesystem>

#include "ace/engine.h"
#include "ace/enginehost.h"
#include "core/installstate.h"
#include "tests/ace/archivemaker.h"
#include "tests/ace/enginetest.h"
#include "tests/ace/fakes.h"

using Output = EngineTest;

static const char CannotCreateFile[] = "\n    Could not create destination file.\n";
static const char CannotCreateDirectory[] = "\n    Could not create directory.\n";

TEST_F(Output, ParentDirectoriesAreMadeInOrderWithoutRecords) {
  Run(MainHeader(0x1000) + StoredMember("doc\\sub\\readme.txt", "text"));
  EXPECT_EQ(FakeMessages, std::vector<std::string>{});
  EXPECT_EQ(ReadHostFile("doc/sub/readme.txt"), "text");
  EXPECT_EQ(FakeLog, "<FileInst>,C:\\APPS\\doc\\sub\\readme.txt\r\n");
}

TEST_F(Output, DirectoryMembers) {
  std::filesystem::create_directory("there");
  WriteHostFile("taken", "a file");
  Run(MainHeader(0x1000) + DirectoryMember("new") + DirectoryMember("there") + DirectoryMember("taken"));
  EXPECT_TRUE(std::filesystem::is_directory("new"));
  EXPECT_EQ(FakeLog, "<NewDir>,C:\\APPS\\new\r\n<NewDir>,C:\\APPS\\there\r\n");
  EXPECT_EQ(FakeMessages, std::vector<std::string>{CannotCreateDirectory});
}

TEST_F(Output, APrefixThatIsAFileStopsTheMember) {
  WriteHostFile("doc", "not a directory");
  Run(MainHeader(0x1000) + StoredMember("doc\\readme.txt", "text"));
  EXPECT_EQ(FakeMessages, std::vector<std::string>{CannotCreateFile});
  EXPECT_EQ(FakeLog, "");
}

TEST_F(Output, ReplacingANonEmptyDirectoryIsRefused) {
  std::filesystem::create_directories("busy/inside");
  FakeAnswers = {OverwriteYes};
  Run(MainHeader(0x1000) + StoredMember("busy", "text"));
  EXPECT_EQ(FakeMessages, std::vector<std::string>{"\n    Could not delete file or directory. Access denied.\n"});
  EXPECT_TRUE(std::filesystem::is_directory("busy/inside"));
}

TEST_F(Output, ReplacingAnEmptyDirectoryRemovesIt) {
  std::filesystem::create_directory("empty");
  FakeAnswers = {OverwriteYes};
  Run(MainHeader(0x1000) + StoredMember("empty", "now a file"));
  EXPECT_EQ(FakeMessages, std::vector<std::string>{});
  EXPECT_EQ(ReadHostFile("empty"), "now a file");
}

// Names that would lead outside the destination, with either separator,
// names that do not fit the 512-byte name buffer, and names with control
// characters (a line break would forge a log record) are refused.
TEST_F(Output, NamesOutsideTheDestinationAreRefused) {
  const std::string longName = std::string(300, 'n') + "\\" + std::string(211, 'm');  // 512 characters
  const std::string refused[] = {"..\\up.txt", "a\\..\\..\\up.txt", "../up.txt", "a/../../up.txt", "\\root.txt",
                                 "/root.txt", "C:\\drive.txt", "c:drive.txt", "a:b.txt", "..", longName, "",
                                 "x\r\n<FileInst>,other.txt", "tab\there"};
  for (const std::string& name : refused) {
    MemberFields file;
    file.Name = name;
    file.Packed = "x";
    file.UnpackedSize = 1;
    file.Crc = Crc32Of("x");
    MemberFields directory;
    directory.Name = name;
    directory.Attributes = 0x10;
    ResetFakes();
    for (const MemberFields& member : {file, directory}) {
      InstallState = StateRunning;
      Run(MainHeader(0x1000) + Member(member));
    }
    EXPECT_EQ(FakeMessages, (std::vector<std::string>{CannotCreateFile, CannotCreateDirectory})) << name;
    EXPECT_EQ(FakeLog, "") << name;
  }
  EXPECT_FALSE(HostExists("../up.txt"));
  EXPECT_FALSE(HostExists("/root.txt"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 0);
}

TEST_F(Output, NamesThatStayInsideAreUsedWhole) {
  const std::string longest = std::string(200, 'a') + "\\" + std::string(200, 'b') + "\\" + std::string(109, 'c');
  ASSERT_EQ(longest.size(), 511u);
  const std::string names[] = {longest, "dots..in.name", "a\\.\\b.txt", "...", "sub/slash.txt"};
  std::filesystem::create_directory("sub");
  std::string archive = MainHeader(0x1000);
  for (const std::string& name : names) archive += StoredMember(name, "bytes of " + name.substr(0, 8));
  Run(archive);
  EXPECT_EQ(FakeMessages, std::vector<std::string>{});
  std::string hostLongest = longest;
  for (char& c : hostLongest)
    if (c == '\\') c = '/';
  EXPECT_EQ(ReadHostFile(hostLongest), "bytes of aaaaaaaa");
  EXPECT_EQ(ReadHostFile("a/b.txt"), "bytes of a\\.\\b.tx");
  EXPECT_EQ(ReadHostFile("sub/slash.txt"), "bytes of sub/slas");
}

// A zero byte inside a stored name ends the name.
TEST_F(Output, StoredNameEndsAtAZeroByte) {
  Run(MainHeader(0x1000) + StoredMember(std::string("short\0hidden", 12), "z"));
  EXPECT_EQ(ReadHostFile("short"), "z");
  EXPECT_EQ(FakeLog, "<FileInst>,C:\\APPS\\short\r\n");
}
