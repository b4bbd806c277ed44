// `tarven system` as a user runs it: child processes of the built tool.
#include <sys/wait.h>

#include "platform/dos.h"
#include "platform/wps.h"
#include "testsystem.h"

namespace {

// Runs the built tool as a child process and judges it by its exit status, its printed text and
// the files it leaves. RunTool quotes the arguments into one shell command and gathers the output;
// the fixture gives each test a temporary directory and the path of a system that does not exist
// until a test runs init. The tests then plant files, logs or objects straight into that system,
// run a command on it and compare. Some also choose a system with EmuUseSystem and call the
// platform in their own process, so what they make reaches the tool only through the system's
// directory.
struct ToolRun {
  // The tool's exit code, or -1 when no pipe could be opened or the command did not exit normally.
  int status;
  std::string output;  // standard output and error together
};

// Inside single quotes the shell takes everything literally except the quote itself, so each one
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'. An empty
// word becomes '' and so still counts as an argument.
std::string Quote(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Takes the arguments without the program's name and returns only after the tool has ended, so the
// caller may look at its files at once.
ToolRun RunTool(const std::vector<std::string>& args) {
  std::string command = Quote(TARVEN_TOOL);
  for (const std::string& arg : args) command += " " + Quote(arg);
  // Left unquoted so that the shell reads it as a redirection. popen catches standard output
  // alone, and the error messages the tests look for would be lost without it.
  command += " 2>&1";
  ToolRun run{-1, ""};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  // The output is read to its end first, so the tool is not cut off while still writing. pclose
  // gives a wait status, not an exit code, which is why it is unpacked below.
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class SystemCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip leaves SetUp at once: the test body does not run, but TearDown still does, with
    // base empty.
    if (!fs::exists(TARVEN_TOOL)) GTEST_SKIP() << "the tool is not built: " << TARVEN_TOOL;
    base = MakeTempDir("tarven-cli");
    // Only a path so far; init has to create the directory itself.
    system = base + "/system";
  }
  void TearDown() override {
    std::error_code ignored;
    // An empty base means SetUp skipped before making a directory. The error code keeps a failed
    // removal from throwing.
    if (!base.empty()) fs::remove_all(base, ignored);
  }
  std::string base, system;
};

TEST_F(SystemCommand, InitThenDrivesShowsTheBootDrive) {
  // The letter is given in lower case: the directory is named d, while CONFIG.SYS and the drive
  // list show D:.
  ToolRun init = RunTool({"system", "init", system, "--boot", "d"});
  ASSERT_EQ(init.status, 0) << init.output;
  fs::path boot = fs::path(system) / "drives" / "d";
  EXPECT_TRUE(fs::is_directory(boot / "OS2" / "INSTALL"));
  std::string config = ReadHostFile(boot / "CONFIG.SYS");
  // The line break in front makes the match start at the beginning of a line, so the text cannot
  // be found in the middle of another one.
  EXPECT_NE(config.find("\r\nLIBPATH=.;D:\\OS2\\DLL;\r\n"), std::string::npos) << config;
  EXPECT_NE(config.find("\r\nSET PATH=D:\\OS2;"), std::string::npos) << config;
  EXPECT_EQ(config.substr(config.size() - 2), "\r\n");

  ToolRun drives = RunTool({"system", "drives", "--system", system});
  ASSERT_EQ(drives.status, 0) << drives.output;
  // rfind from position 0 can match only at the very start, so this asks that the boot drive's
  // line comes first.
  EXPECT_EQ(drives.output.rfind("D: ", 0), 0u) << drives.output;
  EXPECT_NE(drives.output.find(" bytes free  " + boot.string()), std::string::npos) << drives.output;
  EXPECT_NE(drives.output.find("(boot drive)"), std::string::npos) << drives.output;
}

// A killed run left a kept copy: restore puts it back, once.
TEST_F(SystemCommand, RestorePutsBackWhatAKilledRunKept) {
  ASSERT_EQ(RunTool({"system", "init", system}).status, 0);
  fs::path c = fs::path(system) / "drives" / "c";
  WriteHostFile(c / "APP" / "a.txt", "new");
  WriteHostFile(c / "APP" / "a.txt~KEPT", "old");
  // The section has a <Start> but no <End>, as a run leaves it when it stops midway. <FileKept>
  // names the original path; the copy lies beside it with ~KEPT added.
  WriteHostFile(c / "OS2" / "INSTALL" / "TARVIX.LOG",
                "[Sample]\r\n<Version>,2.0\r\n<Start>\r\n<FileKept>,C:\\APP\\a.txt\r\n<FileInst>,C:\\APP\\a.txt\r\n");
  ToolRun restore = RunTool({"system", "--system", system, "restore"});
  ASSERT_EQ(restore.status, 0) << restore.output;
  EXPECT_EQ(restore.output, "1 file put back\n");
  EXPECT_EQ(ReadHostFile(c / "APP" / "a.txt"), "old");
  EXPECT_FALSE(fs::exists(c / "APP" / "a.txt~KEPT"));
  // The copy is gone after the first restore, so the same log now yields a count of zero.
  EXPECT_EQ(RunTool({"system", "--system", system, "restore"}).output, "0 files put back\n");

  // Without a log (no installation yet) there is nothing to put back, and
  // that is no failure; a log that cannot be read is one.
  fs::remove(c / "OS2" / "INSTALL" / "TARVIX.LOG");
  ToolRun noLog = RunTool({"system", "--system", system, "restore"});
  EXPECT_EQ(noLog.status, 0) << noLog.output;
  EXPECT_EQ(noLog.output, "no install log C:\\OS2\\INSTALL\\TARVIX.LOG yet: nothing to put back\n");
  // A directory under the log's name exists but cannot be read as a file, whatever the user's
  // rights, which sets this case apart from a missing log.
  fs::create_directory(c / "OS2" / "INSTALL" / "TARVIX.LOG");
  ToolRun unreadable = RunTool({"system", "--system", system, "restore"});
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_NE(unreadable.output.find("cannot read the install log C:\\OS2\\INSTALL\\TARVIX.LOG"), std::string::npos)
      << unreadable.output;
}

// The commands that read the install log find it, and CONFIG.SYS, on the
// boot drive, whichever drive that is.
TEST_F(SystemCommand, UninstallAndRestoreWorkOnTheBootDrive) {
  ASSERT_EQ(RunTool({"system", "init", system, "--boot", "e"}).status, 0);
  fs::path e = fs::path(system) / "drives" / "e";
  fs::path log = e / "OS2" / "INSTALL" / "TARVIX.LOG";
  WriteHostFile(e / "CONFIG.SYS", "SET KEYS=ON\r\nSET TOOL=E:\\TOOL\r\n");
  WriteHostFile(e / "TOOL" / "tool.exe", "tool");
  WriteHostFile(e / "APP" / "a.txt", "new");
  WriteHostFile(e / "APP" / "a.txt~KEPT", "old");
  // Tool is a finished installation for uninstall to take back, Sample a stopped one for restore.
  // Both share one log, so each command must leave the other's section usable.
  WriteHostFile(log,
                "[Tool]\r\n<Version>,1\r\n<Start>\r\n<FileInst>,E:\\TOOL\\tool.exe\r\n"
                "<CSAddLine>,SET TOOL=E:\\TOOL\r\n<End>\r\n"
                "[Sample]\r\n<Version>,2.0\r\n<Start>\r\n<FileKept>,E:\\APP\\a.txt\r\n"
                "<FileInst>,E:\\APP\\a.txt\r\n");

  ToolRun uninstall = RunTool({"system", "--system", system, "uninstall", "Tool"});
  EXPECT_EQ(uninstall.status, 0) << uninstall.output;
  EXPECT_FALSE(fs::exists(e / "TOOL" / "tool.exe"));
  // Only the line logged under <CSAddLine> goes; CONFIG.NST holds the contents from before the
  // change.
  EXPECT_EQ(ReadHostFile(e / "CONFIG.SYS"), "SET KEYS=ON\r\n");
  EXPECT_EQ(ReadHostFile(e / "CONFIG.NST"), "SET KEYS=ON\r\nSET TOOL=E:\\TOOL\r\n");
  // The removal is added to the log as a section of its own, repeating the product and version.
  EXPECT_NE(ReadHostFile(log).find("[Tool]\r\n<Version>,1\r\n<Uninstall>\r\n"), std::string::npos);

  ToolRun restore = RunTool({"system", "--system", system, "restore"});
  EXPECT_EQ(restore.status, 0) << restore.output;
  EXPECT_EQ(restore.output, "1 file put back\n");
  EXPECT_EQ(ReadHostFile(e / "APP" / "a.txt"), "old");
  // No drive C may appear as a side effect of looking for the log or CONFIG.SYS.
  EXPECT_FALSE(fs::exists(fs::path(system) / "drives" / "c"));
}

TEST_F(SystemCommand, InitKeepsAnExistingConfigSys) {
  ASSERT_EQ(RunTool({"system", "init", system}).status, 0);
  fs::path config = fs::path(system) / "drives" / "c" / "CONFIG.SYS";
  WriteHostFile(config, "SET MINE=1\r\n");
  // The second init names the directory through --system instead of as an argument, and finds the
  // CONFIG.SYS written above.
  ASSERT_EQ(RunTool({"system", "--system", system, "init"}).status, 0);
  EXPECT_EQ(ReadHostFile(config), "SET MINE=1\r\n");
}

TEST_F(SystemCommand, DriveMapsALetterAndCanMapItAgain) {
  ASSERT_EQ(RunTool({"system", "init", system}).status, 0);
  fs::create_directory(base + "/first");
  fs::create_directory(base + "/second");
  ASSERT_EQ(RunTool({"system", "drive", "E:", base + "/first", "--system", system}).status, 0);
  // "E:" and "e" name the same drive, so this replaces the first mapping instead of being refused.
  ToolRun again = RunTool({"system", "drive", "e", base + "/second", "--system", system});
  ASSERT_EQ(again.status, 0) << again.output;
  // A mapped drive is a symbolic link named by its lower-case letter.
  EXPECT_EQ(fs::read_symlink(fs::path(system) / "drives" / "e"), fs::path(base + "/second"));
  ToolRun drives = RunTool({"system", "drives", "--system", system});
  // The line break in front shows that E: is not the first line; the boot drive stands before it.
  EXPECT_NE(drives.output.find("\nE: "), std::string::npos) << drives.output;
  EXPECT_NE(drives.output.find("-> " + base + "/second"), std::string::npos) << drives.output;
}

TEST_F(SystemCommand, ObjectsListsOneLinePerObject) {
  ASSERT_EQ(RunTool({"system", "init", system}).status, 0);
  // Makes this process work on the system that the tool, a separate process, reads afterwards.
  EmuUseSystem(system.c_str());
  // Created first because the two programs below are placed in it by its id <SAMPLE>.
  WinCreateObject("WPFolder", "Sample", "OBJECTID=<SAMPLE>", "<WP_DESKTOP>", CO_REPLACEIFEXISTS);
  WinCreateObject("WPProgram", "Tab\there", "EXENAME=C:\\S\\s.exe", "<SAMPLE>", CO_REPLACEIFEXISTS);
  // The system's code page 850 holds "Caf\u00e9 f\u00fcr" thus.
  WinCreateObject("WPProgram", "Caf\x82 f\x81r", "EXENAME=C:\\F\x9aR\\s.exe", "<SAMPLE>", CO_REPLACEIFEXISTS);
  ToolRun objects = RunTool({"system", "objects", "--system", system});
  ASSERT_EQ(objects.status, 0) << objects.output;
  // The fields are class, title, setup string, location and object id, the last one empty for an
  // object without an OBJECTID. A tab within a title is printed as a backslash and t, so it cannot
  // pass for a field separator.
  EXPECT_EQ(objects.output,
            "WPFolder\tSample\tOBJECTID=<SAMPLE>\t<WP_DESKTOP>\t<SAMPLE>\n"
            "WPProgram\tTab\\there\tEXENAME=C:\\S\\s.exe\t<SAMPLE>\t\n"
            "WPProgram\tCaf\u00e9 f\u00fcr\tEXENAME=C:\\F\u00dcR\\s.exe\t<SAMPLE>\t\n");
}

TEST_F(SystemCommand, BadInputGivesAClearError) {
  // A good system is needed first, so that the drive cases fail over their own arguments and not
  // over a missing system.
  ASSERT_EQ(RunTool({"system", "init", system}).status, 0);
  fs::create_directory(base + "/host");
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"system", "init", base + "/other", "--boot", "1"}, "not a drive letter"},
      {{"system", "drive", "EE", base + "/host", "--system", system}, "not a drive letter"},
      {{"system", "drive", "E", base + "/missing", "--system", system}, "not a directory"},
      {{"system", "drive", "C", base + "/host", "--system", system}, "is a directory of the system"},
      {{"system", "drives", "--system", base + "/host"}, "no system in"},
      {{"system", "objects", "--system", base + "/host"}, "no system in"},
      {{"system", "init", base + "/a", "--system", base + "/b"}, "two system directories"},
      {{"system"}, "tarven system: a command is required"},
  };
  for (const Case& c : cases) {
    ToolRun run = RunTool(c.args);
    EXPECT_NE(run.status, 0) << c.message;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
  // A refused command must change nothing: drive C is still a real directory, and the bad boot
  // letter left no new system behind.
  EXPECT_TRUE(fs::is_directory(fs::path(system) / "drives" / "c"));
  EXPECT_FALSE(fs::exists(base + "/other"));
}

TEST_F(SystemCommand, InstalledListsEveryInstallationWithItsState) {
  ASSERT_EQ(RunTool({"system", "init", system, "--boot", "e"}).status, 0);
  fs::path log = fs::path(system) / "drives" / "e" / "OS2" / "INSTALL" / "TARVIX.LOG";
  ToolRun none = RunTool({"system", "--system", system, "installed"});
  EXPECT_EQ(none.status, 0);
  // A fresh system has no log, which counts as no installations and not as a failure.
  EXPECT_EQ(none.output, "No installations in E:\\OS2\\INSTALL\\TARVIX.LOG\n");

  WriteHostFile(log,
                "[Sample]\r\n<Version>,1.0\r\n<Start>\r\n<FileInst>,E:\\APPS\\SAMPLE\\a.exe\r\n<End>\r\n"
                "[Sample]\r\n<Version>,1.0\r\n<Uninstall>\r\n<Uninstalled>\r\n<End>\r\n"
                "[A Longer Name]\r\n<Version>,2.0 beta\r\n<Start>\r\n<FileInst>,E:\\L\\x\r\n<Removed>\r\n<End>\r\n"
                "[Tool]\r\n<Version>,3\r\n<Start>\r\n<End>\r\n"
                "[Sample]\r\n<Version>,1.1\r\n<Start>\r\n<FileInst>,E:\\APPS\\SAMPLE\\doc\\b.txt\r\n"
                "<FileInst>,E:\\APPS\\SAMPLE\\a.exe\r\n");
  ToolRun listed = RunTool({"system", "--system", system, "installed"});
  EXPECT_EQ(listed.status, 0);
  // Five sections give four rows, as the <Uninstall> section only turns the first Sample to
  // uninstalled. Tool logged no files and shows a dash; the last Sample has no <End> and is
  // stopped. Its files lie in SAMPLE\doc and SAMPLE, so the destination is the directory they
  // share.
  EXPECT_EQ(listed.output,
            "PRODUCT        VERSION   STATE        DESTINATION\n"
            "Sample         1.0       uninstalled  E:\\APPS\\SAMPLE\n"
            "A Longer Name  2.0 beta  removed      E:\\L\n"
            "Tool           3         complete     -\n"
            "Sample         1.1       stopped      E:\\APPS\\SAMPLE\n");

  // A system made before code pages keeps the bytes its installers gave,
  // here UTF-8: the columns go by the cells a terminal gives them, two for
  // a wide character and none for a combining mark.
  WriteHostFile(fs::path(system) / "system.conf", "boot=E\n");
  WriteHostFile(log,
                "[\u5c0f\u5de5\u5177\u7bb1]\r\n<Version>,\u4e00\r\n<Start>\r\n<End>\r\n"
                "[Cafe\u0301]\r\n<Version>,1.0\r\n<Start>\r\n<End>\r\n");
  ToolRun wide = RunTool({"system", "--system", system, "installed"});
  EXPECT_EQ(wide.status, 0);
  // The four wide characters fill 8 cells and two blanks follow, so VERSION starts at cell 10.
  // "Cafe" with its combining accent fills 4 cells and needs six blanks to reach the same place.
  EXPECT_EQ(wide.output,
            "PRODUCT   VERSION  STATE        DESTINATION\n"
            "\u5c0f\u5de5\u5177\u7bb1  \u4e00       complete     -\n"
            "Cafe\u0301      1.0      complete     -\n");

  fs::remove(log);
  fs::create_directory(log);
  ToolRun unreadable = RunTool({"system", "--system", system, "installed"});
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_NE(unreadable.output.find("cannot read the install log E:\\OS2\\INSTALL\\TARVIX.LOG"), std::string::npos)
      << unreadable.output;
}

}  // namespace

// A directory of somebody else's files is never made a system, asked for by
// init or used for the first time (as TARVEN_SYSTEM=/ would be); one that a
// making cut short left with only a system's own entries is finished.
TEST_F(SystemCommand, NoSystemIsMadeAmongOtherThings) {
  fs::path other = fs::path(base) / "home";
  WriteHostFile(other / "notes.txt", "mine");
  fs::create_directories(other / "bin");
  ToolRun init = RunTool({"system", "init", other.string()});
  EXPECT_EQ(init.status, 1);
  EXPECT_NE(init.output.find(other.string() + " holds other things and no system"), std::string::npos) << init.output;

  EmuUseSystem(other.c_str());
  FSALLOCATE space;
  // Drive 3 is C:. Asking for its space is the first use of the chosen directory, and it must fail
  // without creating anything there.
  EXPECT_NE(DosQueryFSInfo(3, FSIL_ALLOC, &space, sizeof space), NO_ERROR);
  EXPECT_FALSE(fs::exists(other / "drives"));
  EXPECT_FALSE(fs::exists(other / "system.conf"));
  EmuUseSystem(nullptr);

  fs::path halfMade = fs::path(base) / "half";
  // A drives directory and a leftover temporary file of objects.txt, but no system.conf: these are
  // a system's own entries, so init goes on instead of refusing.
  fs::create_directories(halfMade / "drives" / "c");
  WriteHostFile(halfMade / "objects.txt.tmp.12.1", "");
  EXPECT_EQ(RunTool({"system", "init", halfMade.string()}).status, 0);
  EXPECT_TRUE(fs::exists(halfMade / "system.conf"));
}
