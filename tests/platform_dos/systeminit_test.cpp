// Making a system again where one was made before, or where a making was
// cut short: what holds something is kept, what a crash left empty is made
// anew, and no temporary file stays behind.
#include <set>

#include "platform/dos.h"
#include "testsystem.h"

namespace {

using SystemInit = TempSystem;

// The names below a directory, recursively, as paths relative to it.
std::set<std::string> NamesBelow(const fs::path& root) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
    names.insert(fs::relative(entry.path(), root).string());
  return names;
}

TEST_F(SystemInit, AgainKeepsWhatHoldsSomethingAndRemakesWhatIsEmpty) {
  const std::string fresh = ReadHostFile(Drive('C') / "CONFIG.SYS");
  ASSERT_NE(fresh.find("PROTSHELL=C:\\OS2\\PMSHELL.EXE\r\n"), std::string::npos);
  const std::set<std::string> made = NamesBelow(dir);
  struct Case {
    const char* name;
    const char* before;
    const char* after;  // nullptr: the fresh CONFIG.SYS
  } cases[] = {
      {"CONFIG.SYS", "SET USER=somebody\r\n", "SET USER=somebody\r\n"},
      {"config.sys", "SET USER=somebody\r\n", "SET USER=somebody\r\n"},
      {"CONFIG.SYS", "", nullptr},
      {"config.sys", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " holding \"" + c.before + "\"");
    fs::remove(Drive('C') / "CONFIG.SYS");
    WriteHostFile(Drive('C') / c.name, c.before);
    WriteHostFile(fs::path(dir) / "system.conf", "");
    ASSERT_EQ(EmuInitSystem(dir.c_str(), 'C'), 1);
    EXPECT_EQ(ReadHostFile(Drive('C') / c.name), c.after ? c.after : fresh);
    EXPECT_NE(ReadHostFile(fs::path(dir) / "system.conf").find("C"), std::string::npos);
    std::set<std::string> now = NamesBelow(dir);
    if (std::string(c.name) != "CONFIG.SYS") {
      now.erase(fs::path("drives/c") / c.name);
      now.insert("drives/c/CONFIG.SYS");
    }
    EXPECT_EQ(now, made) << "one CONFIG.SYS, and nothing left of the writing";
    fs::remove(Drive('C') / c.name);
  }
}

// The settings file is replaced on an existing system: the boot drive is
// the one given last.
TEST_F(SystemInit, AgainWithAnotherBootDriveReplacesTheSettings) {
  ASSERT_EQ(EmuInitSystem(dir.c_str(), 'E'), 1);
  EmuUseSystem(dir.c_str());
  ULONG boot = 0;
  ASSERT_EQ(DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, &boot, sizeof boot), (APIRET)NO_ERROR);
  EXPECT_EQ(boot, 5u);
  EXPECT_TRUE(fs::is_regular_file(Drive('E') / "CONFIG.SYS"));
  EXPECT_TRUE(fs::is_regular_file(Drive('C') / "CONFIG.SYS")) << "the old boot drive is left as it was";
}

}  // namespace
