// Directories made with their record first, the record taken back when the
// directory is not made.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "emusystem.h"
#include "platform/emu.h"
#include "system/recordeddirs.h"

namespace {

class RecordedDirs : public EmuSystemTest {};

TEST_F(RecordedDirs, RecordStaysOnlyForADirectoryMade) {
  Write("C:\\THERE\\file.txt", "x");
  struct Case {
    const char* path;
    int result;
  } cases[] = {
      {"C:\\NEW", 0},
      {"C:\\THERE", 1},           // there already: another's
      {"C:\\MISSING\\BELOW", 1},  // cannot be made
      {"C:\\THERE\\file.txt", 1}, // a file of that name
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MakeRecordedDirectory(c.path, c.path), c.result) << c.path;
    EXPECT_EQ(Logged(), "<NewDir>,C:\\NEW\r\n") << c.path;  // the first one's record alone
  }
  EXPECT_TRUE(std::filesystem::is_directory(Host("C:\\NEW")));
}

// Killed as the directory is made: its record is already in the log.
TEST_F(RecordedDirs, RecordComesBeforeTheDirectory) {
  fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    EmuFailCall(EmuCallMakeDir, 1, 0);
    MakeRecordedDirectory("C:\\NEW", "C:\\NEW");
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_EQ(Logged(), "<NewDir>,C:\\NEW\r\n");
  EXPECT_FALSE(Exists("C:\\NEW"));
}

}  // namespace
