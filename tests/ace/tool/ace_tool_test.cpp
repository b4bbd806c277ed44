// tarven ace l|t|x run as a child process, on the fixtures and on damaged
// copies of them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// TEST_DATA is joined as a string by the preprocessor's definition, so the fixtures are found
// whatever directory the test is started from, provided it holds an absolute path.
std::string Data(const std::string& name) { return std::string(TEST_DATA) + "/ace/" + name; }

// Reads in binary, so archive bytes arrive unchanged. A file that cannot be opened gives an empty
// string and no error; a comparison with known contents then fails in the test that made it.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces whatever the file held. The temporary stream is closed at the end of the statement, so
// the bytes are in place before a following Tarven call starts its child process.
void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

struct ToolRun {
  int Status = -1;       // exit status; -1 when the tool did not exit by itself
  std::string Out, Err;
};

// Gives each test a fresh directory of its own under /tmp, so tests cannot see each other's
// archives or extracted files. Within one test the directory lives on from run to run, which is
// why several loops clear or rewrite "out" themselves.
class AceTool : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/test_ace_tool.XXXXXX";
    // mkdtemp writes the final name over the X's, so the pattern has to be a writable array and
    // not a pointer to a literal.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Dir = pattern;
    fs::create_directory(Dir / "out");
  }
  void TearDown() override { fs::remove_all(Dir); }

  // Runs tarven with the arguments in the test's directory, with a system
  // of its own and no terminal.
  // environment: further VAR=value settings, blank-separated.
  ToolRun Tarven(const std::string& args, const std::string& environment = "") {
    // The shell splits args, so one string can carry several arguments, while the quoted paths
    // stay whole. The settings stand after the && and directly before the tool, so they apply to
    // that one command. Because of the cd, relative names in args and the two output files lie in
    // Dir. Input from /dev/null is what leaves the tool without anybody to ask.
    std::string command = "cd '" + Dir.string() + "' && " + environment + " TARVEN_SYSTEM='" +
                          (Dir / "system").string() + "' '" + TARVEN_TOOL + "' " + args +
                          " >stdout.txt 2>stderr.txt </dev/null";
    // system returns a wait status and not the exit code itself, so the code has to be taken out
    // with the macros; -1 means that no child could be run.
    int raw = std::system(command.c_str());
    ToolRun run;
    if (raw != -1 && WIFEXITED(raw)) run.Status = WEXITSTATUS(raw);
    // The next run overwrites both files, so their contents are copied into the result now; a test
    // may then hold the results of several runs side by side.
    run.Out = ReadFile(Dir / "stdout.txt");
    run.Err = ReadFile(Dir / "stderr.txt");
    return run;
  }
  fs::path Dir;
};

TEST_F(AceTool, ListsTheMembers) {
  ToolRun run = Tarven("ace l " + Data("Ace.method1.ace"));
  EXPECT_EQ(run.Status, 0) << run.Err;
  // The row is matched with its column gaps, so a change of the spacing or of the column order
  // fails here too.
  EXPECT_NE(run.Out.find("45056         18320  lz77      304ef637  exe\\test.exe"), std::string::npos) << run.Out;
  // The line break right after the backslash makes this the row of the directory itself; the row
  // of jpg\test.jpg would not match.
  EXPECT_NE(run.Out.find("jpg\\\n"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("5 members"), std::string::npos) << run.Out;
}

TEST_F(AceTool, TestPassesOnASoundArchive) {
  ToolRun run = Tarven("ace t " + Data("Ace.method1.ace"));
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_NE(run.Out.find("OK      jpg\\test.jpg\n"), std::string::npos) << run.Out;
  // Takes the last line: the search starts at size - 2 to step over the closing line break. For
  // "a\nb\n" it starts at 2, finds the break at 1 and gives "b\n". With a single line nothing is
  // found, and npos + 1 is 0, which gives the whole text.
  EXPECT_EQ(run.Out.substr(run.Out.rfind('\n', run.Out.size() - 2) + 1), "5 members tested, all passed\n");
}

TEST_F(AceTool, ExtractsByteExactBelowTheDirectory) {
  ToolRun run = Tarven("ace x " + Data("Ace.method1.ace") + " -d out");
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(ReadFile(Dir / "out/exe/test.exe"), ReadFile(Data("test.exe")));
  EXPECT_EQ(ReadFile(Dir / "out/jpg/test.jpg"), ReadFile(Data("test.jpg")));
  EXPECT_EQ(fs::file_size(Dir / "out/Tect.txt.txt"), 15498u);
}

TEST_F(AceTool, MakesTheTargetDirectoryButRefusesAFileInItsPlace) {
  // Neither "new" nor "new/deeper" is there yet, so the tool has to make more than one level.
  ToolRun made = Tarven("ace x " + Data("Ace.method1.ace") + " -d new/deeper");
  EXPECT_EQ(made.Status, 0) << made.Err;
  EXPECT_EQ(ReadFile(Dir / "new/deeper/exe/test.exe"), ReadFile(Data("test.exe")));

  std::ofstream(Dir / "plain.txt") << "a file";
  ToolRun refused = Tarven("ace x " + Data("Ace.method1.ace") + " -d plain.txt");
  EXPECT_NE(refused.Status, 0);
  EXPECT_NE(refused.Err.find("plain.txt is not a directory to extract into"), std::string::npos) << refused.Err;
}

// Something in a member's way: the engine's own text, then the host path
// that stands there.
TEST_F(AceTool, WhatStandsInTheWayIsNamed) {
  fs::create_directory(Dir / "deep");
  WriteFile(Dir / "deep/note.txt", "note");
  // The archive is made by the tool itself. With no directory member ahead of the file, the
  // blocked parent is met while the file is being created, so the second case expects the text
  // about the destination file and not the one about a directory.
  ASSERT_EQ(Tarven("ace a flat.ace deep/note.txt").Status, 0);  // one member, no directory before it
  struct Case {
    const char* Archive;
    const char* InTheWay;
    bool Directory;  // a directory with a file in it, else a file
    // %s is no printf format here; it marks where the loop puts the obstacle's path, which is
    // known only at run time.
    const char* Said;
  } cases[] = {
      {"Ace.method1.ace", "exe", false, "Could not create directory. (%s is a file, where a directory must be)"},
      {"flat.ace", "deep", false, "Could not create destination file. (%s is a file, where a directory must be)"},
      {"Ace.method1.ace", "Tect.txt.txt", true, "Could not delete file or directory. Access denied. (%s)"},
  };
  for (const Case& c : cases) {
    fs::remove_all(Dir / "out");
    fs::create_directory(Dir / "out");
    fs::path obstacle = Dir / "out" / c.InTheWay;
    // The inner directory keeps the obstacle from being empty. An empty directory could be removed
    // and replaced by the file, and the refusal would not come.
    if (c.Directory) fs::create_directories(obstacle / "inner");
    else WriteFile(obstacle, "a file");
    // flat.ace lies in the test's directory and is named relative to it, as the command changes
    // there first; the other archive comes from the fixtures.
    std::string archive = fs::exists(Dir / c.Archive) ? std::string(c.Archive) : Data(c.Archive);
    // -y answers the overwrite question, so the third case gets as far as the attempt to remove
    // the directory.
    ToolRun run = Tarven("ace x " + archive + " -d out -y");
    EXPECT_EQ(run.Status, 1) << c.Archive;
    std::string said = c.Said;
    said.replace(said.find("%s"), 2, obstacle.string());
    EXPECT_NE(run.Err.find("tarven ace: " + said + "\n"), std::string::npos) << run.Err;
    // Whatever was refused, the obstacle must still be there afterwards, the file with its old
    // contents.
    EXPECT_EQ(c.Directory ? fs::is_directory(obstacle / "inner") : ReadFile(obstacle) == "a file", true) << c.InTheWay;
  }
}

// A call of the system that fails: the engine's text on one line, the
// host path with the host's separator, and the reason.
TEST_F(AceTool, FailedWritesNameTheFileAndTheReason) {
  const std::string file = (Dir / "out/exe/test.exe").string();
  // Each fault names a system call and the error it is to give. The mkdir case expects the failure
  // at out/exe although "out" is missing too, so making the target directory must not use up the
  // fault.
  const std::pair<const char*, std::string> cases[] = {
      {"open:1:EACCES", "Could not create destination file. (" + file + ": Permission denied)"},
      {"mkdir:1:EIO", "Could not create directory. (" + (Dir / "out/exe").string() + ": Input/output error)"},
      {"write:1:ENOSPC", "Write error: " + file + ": disk full"},
  };
  for (const auto& [fault, said] : cases) {
    // Clears what the case before left, so that directories have to be made again and the check
    // for a missing file says something about this run.
    fs::remove_all(Dir / "out");
    ToolRun run = Tarven("ace x " + Data("Ace.method1.ace") + " -d out", std::string("TARVEN_FAULT=") + fault);
    EXPECT_EQ(run.Status, 1) << fault;
    // The whole of standard error is compared, so a second message or a stray line break fails the
    // test.
    EXPECT_EQ(run.Err, "tarven ace: " + said + "\n") << fault;
    // This matters most for the write fault, where the file had already been opened: a part of it
    // must not stay behind.
    EXPECT_FALSE(fs::exists(file)) << fault;
  }
}

TEST_F(AceTool, ExtractsBothVolumesOfASplitArchive) {
  fs::copy(Data("Ace.store.split.ace"), Dir / "split.ace");
  // The name counted on from split.ace ends in C00, while the file here is written with a small c,
  // so the tool must also find it on a host that tells the two apart.
  fs::copy(Data("Ace.store.split.c00"), Dir / "split.c00");
  ToolRun run = Tarven("ace x split.ace -d out");
  EXPECT_EQ(run.Status, 0) << run.Err;
  // This member begins in the first volume and ends in the second, so its bytes agree only if both
  // parts were joined correctly.
  EXPECT_EQ(ReadFile(Dir / "out/jpg/test.jpg"), ReadFile(Data("test.jpg")));
  EXPECT_EQ(ReadFile(Dir / "out/exe/test.exe"), ReadFile(Data("test.exe")));
  EXPECT_EQ(fs::file_size(Dir / "out/Tect.txt"), 15498u);
}

TEST_F(AceTool, MissingSecondVolumeFails) {
  // The copy has a name of its own in an otherwise empty place, so no second volume lies beside
  // it.
  fs::copy(Data("Ace.store.split.ace"), Dir / "alone.ace");
  ToolRun run = Tarven("ace x alone.ace -d out");
  EXPECT_NE(run.Status, 0);
  EXPECT_NE(run.Err.find("Ready to process"), std::string::npos) << run.Err;
  // The first volume holds the beginning of this member; that beginning must not be left as if it
  // were the file.
  EXPECT_FALSE(fs::exists(Dir / "out/jpg/test.jpg"));
}

// Without a terminal and without -y or -n the file is kept, but the
// extraction asked for is not whole.
TEST_F(AceTool, ExistingFilesFollowYesAndNo) {
  // The order of the cases counts: the -y run leaves every member on disk, and the last case
  // relies on that to be asked about test.jpg as well.
  struct Case {
    const char* Flag;
    bool Replaced;
    int Status;
  } cases[] = {{"-y", true, 0}, {"-n", false, 0}, {"", false, 1}};
  for (const Case& c : cases) {
    // Puts the three bytes back before each run, so the size tells the outcome: 3 when the file
    // was kept, 15498 when it was replaced.
    WriteFile(Dir / "out/Tect.txt.txt", "old");
    ToolRun run = Tarven("ace x " + Data("Ace.method1.ace") + " -d out " + c.Flag);
    EXPECT_EQ(run.Status, c.Status) << c.Flag << run.Err;
    EXPECT_EQ(fs::file_size(Dir / "out/Tect.txt.txt"), c.Replaced ? 15498u : 3u) << c.Flag;
    // The question names the host's file with the host's separator alone.
    if (!*c.Flag) {
      EXPECT_NE(run.Err.find("Overwrite file \"" + (Dir / "out/Tect.txt.txt").string() + "\"?"), std::string::npos)
          << run.Err;
      // The earlier runs left every file: the hint comes with the first alone.
      EXPECT_NE(run.Err.find("no terminal to ask"), std::string::npos) << run.Err;
      // The first and the last place found are the same, so the hint appears exactly once although
      // several questions are asked.
      EXPECT_EQ(run.Err.find("no terminal to ask"), run.Err.rfind("no terminal to ask")) << run.Err;
      EXPECT_NE(run.Err.find((Dir / "out/jpg/test.jpg").string() + "\"? No\n"), std::string::npos) << run.Err;
    }
  }
}

TEST_F(AceTool, RefusedArchivesFailWithTheirMessage) {
  struct Case {
    const char* Archive;
    const char* Message;
  } cases[] = {
      {"Ace.encrypted.ace", "Found passworded file. Decryption not supported."},
      {"Ace.method2.ace", "File compressed with unknown method. Decompression not possible."},
  };
  // Testing and extracting must refuse alike, so both commands run on each archive.
  for (const Case& c : cases)
    for (const std::string& command : {"ace t " + Data(c.Archive), "ace x " + Data(c.Archive) + " -d out"}) {
      ToolRun run = Tarven(command);
      EXPECT_EQ(run.Status, 1) << command;
      EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
      EXPECT_FALSE(fs::exists(Dir / "out/exe/test.exe"));
    }
}

// Damaged copies: a clear message and a failing status, whatever the command.
TEST_F(AceTool, DamagedCopiesFailClearly) {
  const std::string sound = ReadFile(Data("Ace.method1.ace"));
  // The offsets belong to this one fixture and must be found anew if it is replaced. The packed
  // test.exe runs from 0x8A for 18320 bytes to 0x481A. The header of test.jpg takes 0x486F -
  // 0x4840 = 47 bytes, so the offsets 12 and 20 used below fall inside it.
  const size_t exeData = 0x8A, jpgHeader = 0x4840, jpgData = 0x486F;  // where the fixture's blocks lie
  // The last lines of t and l never pass a part for the whole: members
  // that came through before the damage are not an archive that did.
  const char* cutShort = "the archive cannot be read past them\n";
  // Tested and Listed differ by design. Listing does not unpack, so damaged packed data still
  // lists as five members with status 0, while a broken header or a cut stops the listing too.
  // Three members lie before the header of test.jpg: exe, exe\test.exe and jpg.
  struct Case {
    const char* What;
    std::string Bytes;
    const char* Message;
    std::string Tested, Listed;
    int ListStatus;
  } cases[] = {
      {"a byte of test.exe's packed data", sound, "CRC error in exe\\test.exe", "5 members tested, 1 failed\n",
       "5 members\n", 0},
      {"a byte of jpg's header", sound, "Invalid archive file", std::string("3 members tested, ") + cutShort,
       std::string("3 members, ") + cutShort, 1},
      {"cut inside test.jpg's data", sound.substr(0, jpgData + 1000), "CRC error in jpg\\test.jpg",
       "4 members tested, 1 failed\n", std::string("4 members, ") + cutShort, 1},
      {"cut inside test.jpg's header", sound.substr(0, jpgHeader + 20), "Invalid archive file",
       std::string("3 members tested, ") + cutShort, std::string("3 members, ") + cutShort, 1},
  };
  // Flips one bit in the case's own copy; the other cases were built from the untouched bytes.
  cases[0].Bytes[exeData + 100] ^= 0x20;
  cases[1].Bytes[jpgHeader + 12] ^= 0x01;
  auto lastLine = [](const std::string& out) { return out.substr(out.rfind('\n', out.size() - 2) + 1); };
  for (const Case& c : cases) {
    WriteFile(Dir / "damaged.ace", c.Bytes);
    // -y is needed because "out" keeps the members extracted from the copies before.
    for (const char* command : {"t damaged.ace", "x damaged.ace -d out -y"}) {
      ToolRun run = Tarven(std::string("ace ") + command);
      EXPECT_EQ(run.Status, 1) << c.What << ": " << command;
      EXPECT_NE(run.Err.find(c.Message), std::string::npos) << c.What << ": " << run.Err;
      // The count is the last line of t alone, so x is judged by its status and its message.
      if (command[0] == 't') {
        EXPECT_EQ(lastLine(run.Out), c.Tested) << c.What;
      }
    }
    ToolRun listed = Tarven("ace l damaged.ace");
    EXPECT_EQ(listed.Status, c.ListStatus) << c.What;
    EXPECT_EQ(lastLine(listed.Out), c.Listed) << c.What;
  }
}

// One error line and nothing else: no listing header, no count.
TEST_F(AceTool, ArchiveThatCannotBeReadFails) {
  for (const char* command : {"ace l no-such.ace", "ace t no-such.ace", "ace x no-such.ace -d out"}) {
    ToolRun run = Tarven(command);
    EXPECT_EQ(run.Status, 1) << command;
    EXPECT_EQ(run.Err, "tarven ace: cannot read no-such.ace: No such file or directory\n") << command;
    EXPECT_EQ(run.Out, "") << command;
  }
}

// The command line as Unix users expect it: usage when nothing is asked,
// --version, and exit code 2 naming what is not understood.
TEST_F(AceTool, CommandLineFaultsExitTwoAndNameTheirArgument) {
  struct Case {
    const char* args;
    int status;
    const char* out;  // found in standard output
    const char* err;  // found in standard error
  };
  // The archives and the .toml files named here do not exist in the test's directory. Exit code 2
  // therefore also shows that the arguments are judged before a file is opened, since an archive
  // that cannot be read ends with 1.
  const Case cases[] = {
      {"", 0, "Usage: tarven", ""},
      {"help", 0, "Usage: tarven", ""},
      {"help build", 0, "INSTALLER.toml", ""},
      {"--help", 0, "Usage: tarven", ""},
      {"--version", 0, "tarven ", ""},
      {"frobnicate", 2, "", "tarven: unknown command 'frobnicate'"},
      {"--frob", 2, "", "tarven: unknown option '--frob'"},
      {"build --bogus", 2, "", "tarven build: unknown option '--bogus'"},
      {"build x.toml --bogus", 2, "", "tarven build: unknown option '--bogus'"},
      {"ace q", 2, "", "tarven ace: unknown command 'q'"},
      {"ace", 2, "", "tarven ace: a command is required: l, t, x, a"},
      {"ace x a.ace -d", 2, "", "--directory"},
      {"build", 2, "", "tarven build: INSTALLER.toml is required"},
      {"build a b c", 2, "", "tarven build: too many arguments: b c\nRun 'tarven build --help'"},
      {"build -l 12 a.toml", 2, "", "tarven build: --level: Value 12 not in range 1 to 9"},
      {"inspect", 2, "", "tarven inspect: FILE is required"},
      {"ace l a.ace --codepage 1252", 2, "",
       "tarven ace l: --codepage: 1252 is no OS/2 code page; give one of 437, 850, 852, 857, 860, 863, 865 and 866"},
      {"ace a a.ace b --codepage 85o", 2, "", "tarven ace a: --codepage: 85o is no OS/2 code page"},
  };
  for (const Case& c : cases) {
    ToolRun run = Tarven(c.args);
    EXPECT_EQ(run.Status, c.status) << c.args << ": " << run.Err;
    // An empty text is found at position 0 of any output, so a case that gives one makes no demand
    // on that stream.
    EXPECT_NE(run.Out.find(c.out), std::string::npos) << c.args << ": " << run.Out;
    EXPECT_NE(run.Err.find(c.err), std::string::npos) << c.args << ": " << run.Err;
    if (c.status == 2) {
      EXPECT_NE(run.Err.find("--help' for usage."), std::string::npos) << c.args;
    }
  }
}

}  // namespace
