// Output names, directories, replacing existing files and the log records.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

#include "ace/engine.h"
#include "ace/enginehost.h"
#include "core/installstate.h"
#include "tests/ace/archivemaker.h"
#include "tests/ace/enginetest.h"
#include "tests/ace/fakes.h"

using Output = EngineTest;

static const char CannotCreateFile[] = "\n    Could not create destination file.\n";
static const char CannotCreateDirectory[] = "\n    Could not create directory.\n";

// Every directory the run makes is named in the log, so that an uninstall
// removes it again.
TEST_F(Output, ParentDirectoriesAreMadeInOrderAndRecorded) {
  std::filesystem::create_directory("doc");
  Run(MainHeader(0x1000) + StoredMember("doc\\sub\\deeper\\readme.txt", "text"));
  EXPECT_EQ(FakeMessages, std::vector<std::string>{});
  EXPECT_EQ(ReadHostFile("doc/sub/deeper/readme.txt"), "text");
  EXPECT_EQ(FakeLog, "<NewDir>,C:\\APPS\\doc\\sub\r\n<NewDir>,C:\\APPS\\doc\\sub\\deeper\r\n"
                     "<FileInst>,C:\\APPS\\doc\\sub\\deeper\\readme.txt\r\n");
}

TEST_F(Output, DirectoryMembers) {
  std::filesystem::create_directory("there");
  WriteHostFile("taken", "a file");
  Run(MainHeader(0x1000) + DirectoryMember("new") + DirectoryMember("there") + DirectoryMember("taken"));
  EXPECT_TRUE(std::filesystem::is_directory("new"));
  // A directory that was there already is not this run's.
  EXPECT_EQ(FakeLog, "<NewDir>,C:\\APPS\\new\r\n");
  EXPECT_EQ(FakeMessages, std::vector<std::string>{CannotCreateDirectory});
}

TEST_F(Output, APrefixThatIsAFileStopsTheMember) {
  WriteHostFile("doc", "not a directory");
  Run(MainHeader(0x1000) + StoredMember("doc\\readme.txt", "text"));
  EXPECT_EQ(FakeMessages, std::vector<std::string>{CannotCreateFile});
  // The record came before the file, which never did; a removal passes
  // over a listed file that is not there.
  EXPECT_EQ(FakeLog, "<FileInst>,C:\\APPS\\doc\\readme.txt\r\n");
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
  // Nothing anywhere in the test's directory: not beside the destination,
  // not above it, not where a name from the root or a drive would land.
  EXPECT_EQ(FilesBelow(Root), std::vector<std::string>{});
}

TEST_F(Output, NamesThatStayInsideAreUsedWhole) {
  const std::string longest = std::string(200, 'a') + "\\" + std::string(200, 'b') + "\\" + std::string(109, 'c');
  ASSERT_EQ(longest.size(), 511u);
  // Parents named with '/' are made as those named with '\\' are. (A name
  // ending in a dot, such as "...", OS/2 would cut: it is refused.)
  const std::string names[] = {longest, "dots..in.name", "a\\.\\b.txt", "sub/slash.txt", "mixed/deeper\\both.txt"};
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
  EXPECT_EQ(ReadHostFile("mixed/deeper/both.txt"), "bytes of mixed/de");
}

// What the host makes of a file to be replaced decides what the engine does.
TEST_F(Output, HostKeepsReplacedFiles) {
  struct Case {
    const char* what;
    int kept;
    std::vector<std::string> messages;
    const char* left;  // the name's contents afterwards
  } cases[] = {
      {"kept", 0, {}, "new"},
      {"no file to keep: deleted", -1, {}, "new"},
      {"keeping failed and said so", 1, {}, "old"},
      {"could not be moved", 2, {"\n    Could not delete file or directory. Access denied.\n"}, "old"},
  };
  for (const Case& c : cases) {
    ResetFakes();
    InstallState = StateRunning;
    WriteHostFile("same.txt", "old");
    FakeAnswers = {OverwriteYes};
    FakeKeep = [&](const char* name) {
      if (c.kept == 0) std::filesystem::rename(name, "same.txt.kept");
      return c.kept;
    };
    Run(MainHeader(0x1000) + StoredMember("same.txt", "new"));
    EXPECT_EQ(FakeMessages, c.messages) << c.what;
    EXPECT_EQ(ReadHostFile("same.txt"), c.left) << c.what;
  }
  EXPECT_EQ(ReadHostFile("same.txt.kept"), "old");
}

// A level below a file cannot be made, nor can any level below it: one
// failure, one message.
TEST_F(Output, OneMessageForTheFirstLevelThatCannotBeMade) {
  WriteHostFile("file", "a file");
  Run(MainHeader(0x1000) + StoredMember("file\\a\\b\\c.txt", "x"));
  EXPECT_EQ(FakeMessages, std::vector<std::string>{"\n    Error while creating directory.\n"});
}

// The record comes before the file: when the log refuses it, no file is made.
TEST_F(Output, NoFileWithoutItsRecord) {
  FakeLogFails = 1;
  Run(MainHeader(0x1000) + StoredMember("a.txt", "x") + StoredMember("b.txt", "y"));
  EXPECT_EQ(FakeMessages, std::vector<std::string>{"log full"});
  EXPECT_EQ(FilesBelow(Root), std::vector<std::string>{});
}

// A member whose bytes do not all reach the disk does not stay there as if
// it were good; the message names the file and the reason, and the
// installation stops.
TEST_F(Output, AFileThatCannotBeWrittenWhollyIsDeleted) {
  struct Case {
    const char* what;
    int writeError;
    int closeError;
    size_t size;
    const char* message;
  } cases[] = {
      {"a write fails", ENOSPC, 0, 200000, "\nWrite error\nC:\\APPS\\doc\\big.bin: disk full\n"},
      {"the last bytes fail at the close", EIO, 0, 10, "\nWrite error\nC:\\APPS\\doc\\big.bin: device error\n"},
      {"the close fails", 0, EACCES, 10, "\nWrite error\nC:\\APPS\\doc\\big.bin: access denied\n"},
  };
  for (const Case& c : cases) {
    ResetFakes();
    InstallState = StateRunning;
    FakeWriteError = c.writeError;
    FakeCloseError = c.closeError;
    Run(MainHeader(0x1000) + StoredMember("doc\\big.bin", std::string(c.size, 'b')) + StoredMember("after", "x"));
    EXPECT_EQ(FakeMessages, std::vector<std::string>{c.message}) << c.what;
    EXPECT_FALSE(HostExists("doc/big.bin")) << c.what;
    EXPECT_FALSE(HostExists("after")) << c.what;
  }
}

// A tool's hook gets each file's stream once all the data is on the disk
// (a time it sets then stays), and none for a file that was not written.
static std::vector<long> StampedSizes;
static void NoteStamp(FILE* file, uint32_t, uint32_t) {
  struct stat info;
  StampedSizes.push_back(fstat(fileno(file), &info) == 0 ? static_cast<long>(info.st_size) : -1);
}

TEST_F(Output, TheHookSeesEachWrittenFileWhole) {
  struct Case {
    const char* what;
    int writeError;
    std::vector<long> stamped;
  } cases[] = {
      {"written", 0, {10, 1}},
      {"the last bytes fail", EIO, {}},  // at the flush before the hook: the install stops
  };
  for (const Case& c : cases) {
    ResetFakes();
    InstallState = StateRunning;
    StampedSizes.clear();
    FakeWriteError = c.writeError;
    OutputDoneHook = NoteStamp;
    Run(MainHeader(0x1000) + StoredMember("doc\\small.bin", std::string(10, 'b')) + DirectoryMember("dir") +
        StoredMember("after", "x"));
    OutputDoneHook = nullptr;
    EXPECT_EQ(StampedSizes, c.stamped) << c.what;
    EXPECT_EQ(HostExists("doc/small.bin"), c.writeError == 0) << c.what;
    for (const char* made : {"doc", "dir", "after"}) std::filesystem::remove_all(made);
  }
}

// A zero byte inside a stored name ends the name.
TEST_F(Output, StoredNameEndsAtAZeroByte) {
  Run(MainHeader(0x1000) + StoredMember(std::string("short\0hidden", 12), "z"));
  EXPECT_EQ(ReadHostFile("short"), "z");
  EXPECT_EQ(FakeLog, "<FileInst>,C:\\APPS\\short\r\n");
}
