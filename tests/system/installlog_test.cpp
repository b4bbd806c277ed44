// Writing the install log: a section starts on a line of its own, and after
// a write that failed nothing more reaches the log.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "emusystem.h"
#include "platform/runtime.h"
#include "system/installlog.h"

namespace {

class InstallLogTest : public EmuSystemTest {
 protected:
  void SetUp() override {
    EmuSystemTest::SetUp();
    fclose(LogFile);
    UseLogStream(nullptr);
    LogSectionStarted = 0;
  }
  void TearDown() override {
    EmuFailCall(EmuCallWrite, 0, 0);
    EmuSystemTest::TearDown();
  }
  void Open() { ASSERT_EQ(OpenInstallLog(), 1); }
};

TEST_F(InstallLogTest, SectionStartsOnALineOfItsOwn) {
  const std::string header = "[Sample]\r\n<Version>,1.0\r\n<Start>\r\n";
  struct Case {
    const char* what;
    std::string before;
    std::string after;
  } cases[] = {
      {"empty log", "", header},
      {"earlier section ended", "<End>\r\n", "<End>\r\n" + header},
      {"last line cut by a failed write", "<FileInst>,C:\\SAM", "<FileInst>,C:\\SAM\r\n" + header},
      {"last line ended by a line feed alone", "<End>\n", "<End>\n" + header},
  };
  for (const Case& c : cases) {
    Write(LogPath, c.before);
    Open();
    EXPECT_EQ(StartLogSection(), 1) << c.what;
    EXPECT_EQ(LogSectionStarted, 1) << c.what;
    EXPECT_EQ(CloseInstallLog(""), 1) << c.what;
    EXPECT_EQ(Read(LogPath), c.after) << c.what;
  }
}

TEST_F(InstallLogTest, NothingIsWrittenAfterAFailedRecord) {
  Write(LogPath, "");
  EmuFailCall(EmuCallWrite, 2, ENOSPC);
  Open();
  EXPECT_EQ(StartLogSection(), 1);
  EXPECT_EQ(LogRecord("<FileInst>,C:\\SAMPLE\\a\r\n"), 0);
  EXPECT_EQ(LogFailed, 1);
  EXPECT_EQ(LogFailureError, ENOSPC);
  EXPECT_EQ(LogRecord("<FileInst>,C:\\SAMPLE\\b\r\n"), 0);  // the disk has room again
  EXPECT_EQ(LogBytes("<CSAddLine>,X\r\n", 15), 0);
  EXPECT_EQ(CloseInstallLog("<End>\r\n"), 0);
  EXPECT_EQ(LogFile, nullptr);
  EXPECT_EQ(Read(LogPath), "[Sample]\r\n<Version>,1.0\r\n<Start>\r\n");
}

// A record longer than the stream's buffer reaches the file in several
// writes; when a later one fails, what went out of it is taken back.
TEST_F(InstallLogTest, HalfWrittenRecordIsTakenBack) {
  Write(LogPath, "<End>\r\n");
  EmuFailCall(EmuCallWrite, 3, ENOSPC);  // the header, then the record's first piece
  Open();
  ASSERT_EQ(StartLogSection(), 1);
  EXPECT_EQ(LogRecord("<FileInst>,C:\\SAMPLE\\%s\r\n", std::string(100000, 'n').c_str()), 0);
  EXPECT_EQ(EmuCallCount(EmuCallWrite), 3u);
  CloseInstallLog("<End>\r\n");
  EXPECT_EQ(Read(LogPath), "<End>\r\n[Sample]\r\n<Version>,1.0\r\n<Start>\r\n");
}

TEST_F(InstallLogTest, FailedHeaderLeavesNoSectionOfThisRun) {
  Write(LogPath, "[Sample]\r\n<Version>,1.0\r\n<Start>\r\n<End>\r\n");
  EmuFailCall(EmuCallWrite, 1, EIO);
  Open();
  EXPECT_EQ(StartLogSection(), 0);
  EXPECT_EQ(LogSectionStarted, 0);  // the log's last section is an earlier run's
  EXPECT_EQ(LogFailureError, EIO);
}

TEST_F(InstallLogTest, FailedCloseIsAFailure) {
  Write(LogPath, "");
  EmuFailCall(EmuCallClose, 2, EIO);  // the first close is of the look at the log's last line
  Open();
  EXPECT_EQ(StartLogSection(), 1);
  EXPECT_EQ(CloseInstallLog("<End>\r\n"), 0);
  EXPECT_EQ(LogFailed, 1);
}

}  // namespace
