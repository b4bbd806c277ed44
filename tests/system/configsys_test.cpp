// The CONFIG.SYS editor on a CONFIG.SYS of the emulated boot drive.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "emusystem.h"
#include "platform/runtime.h"
#include "system/installlog.h"
#include "system/configsys.h"
#include "system/uninstall.h"

namespace {

// The new CONFIG.SYS of this process, before it replaces the old one.
std::string TemporaryName() { return "C:\\CONFIG.TMP." + std::to_string(getpid()); }

// The bytes of a literal, NULs included.
template <size_t N>
std::string Bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

// A NUL, a byte above 127, a tab, a bare line feed and an empty line.
std::string OddLines() { return Bytes("REM \0\xff\tx\n\r\nSET A=1\r\n"); }

struct ConfigCase {
  const char* what;
  std::string before;
  const char* setVariables;   // ConfigSetVariables
  const char* pathVariables;  // ConfigPathVariables
  std::string after;
  std::string log;
};

const ConfigCase Cases[] = {
    {"kept definition", "SET USER=somebody\r\n", "USER,guest,2", "", "SET USER=somebody\r\n", ""},
    {"replaced definition", "SET USER=somebody\r\n", "USER,guest,1", "", "SET USER=guest\r\n",
     "<CSRemLine>,SET USER=somebody\r\n<CSAddLine>,SET USER=guest\r\n"},
    {"any case and spaces", "REM x\r\nset user = somebody\r\n", "USER,guest,1", "",
     "REM x\r\nSET USER=guest\r\n",
     "<CSRemLine>,set user = somebody\r\n<CSAddLine>,SET USER=guest\r\n"},
    {"longer name is another variable", "SET USERNAME=x\r\n", "USER,guest,2", "",
     "SET USERNAME=x\r\nSET USER=guest\r\n", "<CSAddLine>,SET USER=guest\r\n"},
    {"SET anywhere in the line", "REM SET USER=x\r\n", "USER,guest,1", "", "SET USER=guest\r\n",
     "<CSRemLine>,REM SET USER=x\r\n<CSAddLine>,SET USER=guest\r\n"},
    {"only the first definition", "SET USER=a\r\nSET USER=b\r\n", "USER,guest,1", "",
     "SET USER=guest\r\nSET USER=b\r\n", "<CSRemLine>,SET USER=a\r\n<CSAddLine>,SET USER=guest\r\n"},
    {"added as the last line", "PROTSHELL=X\r\nSET KEYS=ON\r\n", "USER,guest,2,HOME,%installpath%,1",
     "", "PROTSHELL=X\r\nSET KEYS=ON\r\nSET USER=guest\r\nSET HOME=C:\\SAMPLE\r\n",
     "<CSAddLine>,SET USER=guest\r\n<CSAddLine>,SET HOME=C:\\SAMPLE\r\n"},
    {"token inside a value is kept", "", "DLLS,%INSTALLPATH%\\DLL,1", "", "SET DLLS=%INSTALLPATH%\\DLL\r\n",
     "<CSAddLine>,SET DLLS=%INSTALLPATH%\\DLL\r\n"},
    {"empty or missing mode keeps", "SET A=1\r\nSET B=1\r\n", "A,2,,B,2", "", "SET A=1\r\nSET B=1\r\n", ""},
    {"replaced by the very same line", "SET USER=guest\r\n", "USER,guest,1", "", "SET USER=guest\r\n", ""},
    {"path extended", "LIBPATH=.;C:\\OS2\\DLL;\r\n", "", "LIBPATH,%INSTALLPATH%",
     "LIBPATH=.;C:\\OS2\\DLL;C:\\SAMPLE;\r\n",
     "<CSRemLine>,LIBPATH=.;C:\\OS2\\DLL;\r\n<CSAddLine>,LIBPATH=.;C:\\OS2\\DLL;C:\\SAMPLE;\r\n"},
    {"';' put in between", "LIBPATH=.;C:\\OS2\\DLL\r\n", "", "LIBPATH,C:\\SAMPLE",
     "LIBPATH=.;C:\\OS2\\DLL;C:\\SAMPLE;\r\n",
     "<CSRemLine>,LIBPATH=.;C:\\OS2\\DLL\r\n<CSAddLine>,LIBPATH=.;C:\\OS2\\DLL;C:\\SAMPLE;\r\n"},
    {"spaces in the statement's name", " lib path = .;\r\n", "", "LIBPATH,D:\\X", " lib path = .;D:\\X;\r\n",
     "<CSRemLine>, lib path = .;\r\n<CSAddLine>, lib path = .;D:\\X;\r\n"},
    {"value present in another case", "LIBPATH=.;c:\\sample;\r\n", "", "LIBPATH,C:\\SAMPLE",
     "LIBPATH=.;c:\\sample;\r\n", ""},
    {"value inside a longer entry", "LIBPATH=C:\\SAMPLE2;\r\n", "", "LIBPATH,C:\\SAMPLE",
     "LIBPATH=C:\\SAMPLE2;\r\n", ""},
    {"statement must begin the line", "REM LIBPATH=.;\r\n", "", "LIBPATH,C:\\SAMPLE",
     "REM LIBPATH=.;\r\nLIBPATH=C:\\SAMPLE;\r\n", "<CSAddLine>,LIBPATH=C:\\SAMPLE;\r\n"},
    {"SET entries before path entries", "LIBPATH=.;\r\n", "USER,guest,2", "LIBPATH,C:\\S,DPATH,C:\\D",
     "LIBPATH=.;C:\\S;\r\nSET USER=guest\r\nDPATH=C:\\D;\r\n",
     "<CSAddLine>,SET USER=guest\r\n<CSRemLine>,LIBPATH=.;\r\n<CSAddLine>,LIBPATH=.;C:\\S;\r\n"
     "<CSAddLine>,DPATH=C:\\D;\r\n"},
    {"SET path list extended", "SET PATH=C:\\OS2;\r\nSET DPATH=C:\\OS2;\r\n", "", "SET DPATH,%INSTALLPATH%",
     "SET PATH=C:\\OS2;\r\nSET DPATH=C:\\OS2;C:\\SAMPLE;\r\n",
     "<CSRemLine>,SET DPATH=C:\\OS2;\r\n<CSAddLine>,SET DPATH=C:\\OS2;C:\\SAMPLE;\r\n"},
    {"SET path list in any case and spacing", "set  path = C:\\OS2\r\n", "", "SET PATH,C:\\S",
     "set  path = C:\\OS2;C:\\S;\r\n",
     "<CSRemLine>,set  path = C:\\OS2\r\n<CSAddLine>,set  path = C:\\OS2;C:\\S;\r\n"},
    {"SET path list is not a longer variable", "SET HELPER=x\r\n", "", "SET HELP,C:\\S",
     "SET HELPER=x\r\nSET HELP=C:\\S;\r\n", "<CSAddLine>,SET HELP=C:\\S;\r\n"},
    {"SET path list appended as a SET statement", "LIBPATH=.;\r\n", "", "SET BOOKSHELF,C:\\B,SETPATH,C:\\P",
     "LIBPATH=.;\r\nSET BOOKSHELF=C:\\B;\r\nSET PATH=C:\\P;\r\n",
     "<CSAddLine>,SET BOOKSHELF=C:\\B;\r\n<CSAddLine>,SET PATH=C:\\P;\r\n"},
    // A last line without an ending stays so: the new last line has none.
    {"last line without ending, appended after", "SET KEYS=ON", "USER,guest,2,HOME,H,2", "",
     "SET KEYS=ON\r\nSET USER=guest\r\nSET HOME=H",
     "<CSAddLine>,SET USER=guest\r\n<CSAddLine>,SET HOME=H\r\n"},
    {"last line without ending, replaced", "SET USER=x", "USER,guest,1", "", "SET USER=guest",
     "<CSRemLine>,SET USER=x\r\n<CSAddLine>,SET USER=guest\r\n"},
    {"last line without ending, extended", "LIBPATH=.", "", "LIBPATH,C:\\S", "LIBPATH=.;C:\\S;",
     "<CSRemLine>,LIBPATH=.\r\n<CSAddLine>,LIBPATH=.;C:\\S;\r\n"},
    // The system stops reading at the end-of-file byte: new lines go before it.
    {"end-of-file byte stays last", "SET KEYS=ON\r\n\x1a", "USER,guest,2", "LIBPATH,C:\\S",
     "SET KEYS=ON\r\nSET USER=guest\r\nLIBPATH=C:\\S;\r\n\x1a",
     "<CSAddLine>,SET USER=guest\r\n<CSAddLine>,LIBPATH=C:\\S;\r\n"},
    {"end-of-file byte behind a last line without ending", "SET KEYS=ON\x1a", "USER,guest,2", "",
     "SET KEYS=ON\r\nSET USER=guest\x1a", "<CSAddLine>,SET USER=guest\r\n"},
    {"a replaced line before the end-of-file byte keeps its ending", "SET USER=x\x1a\x1a", "USER,guest,1", "",
     "SET USER=guest\x1a\x1a", "<CSRemLine>,SET USER=x\r\n<CSAddLine>,SET USER=guest\r\n"},
    // Lines that end in a carriage return alone are lines of their own.
    {"carriage returns alone end lines", "REM SET USER=x\rLIBPATH=.\r", "USER,guest,1", "LIBPATH,C:\\S",
     "SET USER=guest\rLIBPATH=.;C:\\S;\r",
     "<CSRemLine>,REM SET USER=x\r\r\n<CSAddLine>,SET USER=guest\r\r\n"
     "<CSRemLine>,LIBPATH=.\r\r\n<CSAddLine>,LIBPATH=.;C:\\S;\r\r\n"},
    {"a line feed alone stays", "SET USER=x\nREM\n", "USER,guest,1", "", "SET USER=guest\nREM\n",
     "<CSRemLine>,SET USER=x\n<CSAddLine>,SET USER=guest\n"},
    {"groups without a name or value are passed over", "SET A=1\r\n", "USER,guest,2,", "LIBPATH,,X",
     "SET A=1\r\nSET USER=guest\r\n", "<CSAddLine>,SET USER=guest\r\n"},
    {"unchanged bytes stay as they were", OddLines(), "A,2,2", "", OddLines(), ""},
    {"NUL in a quoted line", Bytes("SET A=\0\r\n"), "A,2,1", "", "SET A=2\r\n",
     Bytes("<CSRemLine>,SET A=\0\r\n<CSAddLine>,SET A=2\r\n")},
};

class ConfigSysTest : public EmuSystemTest {
 protected:
  void Apply(const char* setVariables, const char* pathVariables) {
    SetText(&InstallSettings.ConfigSetVariables, 2, setVariables);
    SetText(&InstallSettings.ConfigPathVariables, 3, pathVariables);
    ApplyConfigEntries();
  }
};

TEST_F(ConfigSysTest, EntriesChangeTheFileAndTheLog) {
  for (const ConfigCase& c : Cases) {
    Write("C:\\CONFIG.SYS", c.before);
    std::filesystem::remove(Host("C:\\CONFIG.NST"));
    ClearLog();
    Apply(c.setVariables, c.pathVariables);
    EXPECT_EQ(Read("C:\\CONFIG.SYS"), c.after) << c.what;
    EXPECT_EQ(Logged(), c.log) << c.what;
    if (c.log.empty())  // no line changed: neither file is rewritten
      EXPECT_FALSE(Exists("C:\\CONFIG.NST")) << c.what;
    else  // the previous file, byte for byte
      EXPECT_EQ(Read("C:\\CONFIG.NST"), c.before) << c.what;
    EXPECT_FALSE(Exists(TemporaryName())) << c.what;
  }
}

// Installed, then uninstalled: CONFIG.SYS comes back byte for byte, and in
// between the system reads the new statements (before any end-of-file byte).
TEST_F(ConfigSysTest, UninstallGivesTheFileBackByteForByte) {
  struct RoundTrip {
    const char* what;
    std::string before;
  } cases[] = {
      {"end-of-file byte at the end", "SET USER=x\r\nLIBPATH=.;\r\n\x1a"},
      {"no final line ending", "SET USER=x\r\nLIBPATH=."},
      {"both", "SET USER=x\r\nLIBPATH=.\x1a"},
      {"carriage returns alone", "SET USER=x\rLIBPATH=.\r"},
      {"line feeds alone, no final ending", "SET USER=x\nLIBPATH=."},
  };
  for (const RoundTrip& c : cases) {
    Write("C:\\CONFIG.SYS", c.before);
    Write(LogPath, "[Sample]\r\n<Version>,1.0\r\n<Start>\r\n");
    if (LogFile) fclose(LogFile);
    ASSERT_EQ(OpenInstallLog(), 1);
    Apply("USER,guest,1,HOME,%INSTALLPATH%,2", "LIBPATH,%INSTALLPATH%,SET PATH,C:\\BIN");
    ASSERT_EQ(CloseInstallLog("<End>\r\n"), 1);
    std::string installed = Read("C:\\CONFIG.SYS");
    std::string read = installed.substr(0, installed.find('\x1a'));
    for (const char* statement : {"SET USER=guest", "SET HOME=C:\\SAMPLE", "LIBPATH=.;C:\\SAMPLE;", "SET PATH=C:\\BIN;"})
      EXPECT_NE(read.find(statement), std::string::npos) << c.what << ": " << statement << " in " << installed;

    UninstallRequest request;
    request.product = "Sample";
    EXPECT_EQ(UninstallProduct(request), 0) << c.what;
    EXPECT_EQ(Read("C:\\CONFIG.SYS"), c.before) << c.what;
  }
}

TEST_F(ConfigSysTest, SecondRunReplacesTheBackup) {
  Write("C:\\CONFIG.SYS", "SET KEYS=ON\r\n");
  Apply("USER,guest,2", "");
  Apply("HOME,C:\\H,2", "");
  EXPECT_EQ(Read("C:\\CONFIG.NST"), "SET KEYS=ON\r\nSET USER=guest\r\n");
  EXPECT_EQ(Read("C:\\CONFIG.SYS"), "SET KEYS=ON\r\nSET USER=guest\r\nSET HOME=C:\\H\r\n");
}

// The new file cannot be made (a directory stands in its place): the old
// CONFIG.SYS and the old backup stay as they were.
TEST_F(ConfigSysTest, UnwritableNewFileLeavesTheOldOneIntact) {
  Write("C:\\CONFIG.SYS", "SET KEYS=ON\r\n");
  Write("C:\\CONFIG.NST", "old backup\r\n");
  std::filesystem::create_directory(Host(TemporaryName()));
  ASSERT_EQ(ReadConfigLines(), 0);
  SetConfigVariable("USER", "guest", 2);
  EXPECT_EQ(WriteConfigLines(), 1);
  EXPECT_EQ(Read("C:\\CONFIG.SYS"), "SET KEYS=ON\r\n");
  EXPECT_EQ(Read("C:\\CONFIG.NST"), "old backup\r\n");
  EXPECT_EQ(Logged(), "");  // no record of a change that was not made
  EXPECT_TRUE(ConfigLines.empty());

  std::filesystem::remove(Host(TemporaryName()));
  Apply("USER,guest,2", "");
  EXPECT_EQ(Read("C:\\CONFIG.SYS"), "SET KEYS=ON\r\nSET USER=guest\r\n");
}

// A log that failed before the change: nothing can record it, so neither
// CONFIG.SYS nor the backup of the run before is touched.
TEST_F(ConfigSysTest, FailedLogLeavesBothFiles) {
  Write("C:\\CONFIG.SYS", "SET KEYS=ON\r\n");
  Write("C:\\CONFIG.NST", "old backup\r\n");
  ASSERT_EQ(ReadConfigLines(), 0);
  SetConfigVariable("USER", "guest", 2);
  LogFailed = 1;
  LogFailureError = ENOSPC;
  EXPECT_EQ(WriteConfigLines(), 1);
  EXPECT_EQ(Read("C:\\CONFIG.SYS"), "SET KEYS=ON\r\n");
  EXPECT_EQ(Read("C:\\CONFIG.NST"), "old backup\r\n");
  EXPECT_FALSE(Exists("C:\\CONFIG.TMP"));
}

// Without the old contents nothing is written and nothing logged; the old
// backup survives.
TEST_F(ConfigSysTest, UnreadableFileIsLeftAlone) {
  std::filesystem::remove(Host("C:\\CONFIG.SYS"));
  Write("C:\\CONFIG.NST", "old backup\r\n");
  Apply("USER,guest,1", "LIBPATH,C:\\S");
  EXPECT_EQ(ReadConfigLines(), 1);
  EXPECT_FALSE(Exists("C:\\CONFIG.SYS"));
  EXPECT_EQ(Read("C:\\CONFIG.NST"), "old backup\r\n");
  EXPECT_EQ(Logged(), "");

  std::filesystem::create_directory(Host("C:\\CONFIG.SYS"));  // there, but not a file
  Apply("USER,guest,1", "");
  EXPECT_TRUE(std::filesystem::is_directory(Host("C:\\CONFIG.SYS")));
  EXPECT_EQ(Read("C:\\CONFIG.NST"), "old backup\r\n");
  EXPECT_EQ(Logged(), "");
}

TEST_F(ConfigSysTest, BootDriveOfThePaths) {
  // The worker writes the boot drive over the paths' first letter.
  ASSERT_EQ(EmuInitSystem(root.c_str(), 'E'), 1);
  Write("E:\\CONFIG.SYS", "SET KEYS=ON\r\n");
  ConfigSysPath[0] = ConfigBackupPath[0] = 'E';
  Apply("USER,guest,2", "");
  ConfigSysPath[0] = ConfigBackupPath[0] = 'C';
  EXPECT_EQ(Read("E:\\CONFIG.SYS"), "SET KEYS=ON\r\nSET USER=guest\r\n");
  EXPECT_EQ(Read("E:\\CONFIG.NST"), "SET KEYS=ON\r\n");
}

// The update under faults: each open, write, flush to disk, close, copy,
// deletion and move of it fails in turn, or the process is killed there.
// After each: CONFIG.SYS is whole (old or new), the old contents are whole
// in CONFIG.SYS or CONFIG.NST, a new CONFIG.SYS is logged, and a failure
// is reported with CONFIG.SYS left as it was.
class ConfigSysFaults : public ConfigSysTest {
 protected:
  const std::string before = "SET USER=somebody\r\nLIBPATH=.;C:\\OS2\\DLL;\r\n";
  const std::string earlierBackup = "the backup of an earlier run\r\n";

  void SetUp() override {
    ConfigSysTest::SetUp();
    SetText(&InstallSettings.ConfigSetVariables, 2, "USER,guest,1,NEW,x,2");
    SetText(&InstallSettings.ConfigPathVariables, 3, "LIBPATH,%INSTALLPATH%");
  }
  void TearDown() override {
    EmuFailCall(EmuCallOpen, 0, 0);
    ConfigSysTest::TearDown();
  }

  // The log on the boot drive, opened as the worker opens it, with its
  // writes counted.
  void Prepare() {
    Write("C:\\CONFIG.SYS", before);
    Write("C:\\CONFIG.NST", earlierBackup);
    std::filesystem::remove(Host(TemporaryName()));
    Write(LogPath, "");
    if (LogFile) fclose(LogFile);
    LogFailed = 0;
    EmuFailCall(EmuCallOpen, 1000000, EIO);  // a plan that never fires: streams are counted from here
    ASSERT_EQ(OpenInstallLog(), 1);
  }

  // Runs the update with the plan; 1 when the planned fault was made. A
  // kill is made in a child process.
  int Update(EmuCallKind kind, unsigned n, int error, int* applied) {
    EmuFailCall(kind, n, error);
    if (error) {
      *applied = ApplyConfigEntries();
      int made = EmuCallCount(kind) >= n;
      EmuFailCall(kind, 0, 0);  // the test's own calls from here on
      return made;
    }
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) _exit(ApplyConfigEntries() ? 0 : 1);
    EmuFailCall(kind, 0, 0);
    int status = 0;
    waitpid(child, &status, 0);
    *applied = -1;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }
};

TEST_F(ConfigSysFaults, EveryFailurePointKeepsTheInvariants) {
  Prepare();
  ASSERT_EQ(ApplyConfigEntries(), 1);
  const std::string after = Read("C:\\CONFIG.SYS");
  const std::string records = Read(LogPath);
  ASSERT_NE(after, before);
  ASSERT_EQ(Read("C:\\CONFIG.NST"), before);

  const EmuCallKind kinds[] = {EmuCallOpen, EmuCallWrite, EmuCallFlush, EmuCallClose,
                               EmuCallMove, EmuCallCopy,  EmuCallDelete};
  const int errors[] = {0, ENOSPC, EIO, EACCES};
  int faultsMade = 0;
  for (int error : errors)
    for (EmuCallKind kind : kinds)
      for (unsigned n = 1;; ++n) {
        Prepare();
        int applied = 0;
        if (!Update(kind, n, error, &applied)) break;
        ++faultsMade;
        fclose(LogFile);
        UseLogStream(nullptr);
        static const char* const names[] = {"open", "write", "flush", "close", "move", "copy", "delete"};
        std::string where = std::string(names[kind]) + " call " + std::to_string(n) + " errno " + std::to_string(error);
        std::string config = Read("C:\\CONFIG.SYS");
        std::string backup = Read("C:\\CONFIG.NST");
        std::string log = Read(LogPath);
        EXPECT_TRUE(Exists("C:\\CONFIG.SYS")) << where;
        EXPECT_TRUE(config == before || config == after) << where << ": " << config;
        EXPECT_TRUE(config == before || backup == before) << where;
        EXPECT_TRUE(log == "" || log == records) << where << ": " << log;  // never a part
        EXPECT_TRUE(config != after || log == records) << where;
        if (applied == 0) {
          EXPECT_EQ(config, before) << where;
          EXPECT_EQ(log, "") << where;  // no record of a change that was not made
          EXPECT_NE(std::string(ConfigFailure).find(" ("), std::string::npos) << where << ": " << ConfigFailure;
        }
        EXPECT_TRUE(applied != 1 || config == after) << where;
      }
  EXPECT_GT(faultsMade, 0);
}

}  // namespace
