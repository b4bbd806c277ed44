// Each drive that a later step relies on is synced once, and a sync that
// fails is told.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "emusystem.h"
#include "platform/emu.h"
#include "system/drivesync.h"

namespace {

class DriveSync : public EmuSystemTest {
 protected:
  void SetUp() override {
    EmuSystemTest::SetUp();
    std::filesystem::create_directories(root / "d");
    ASSERT_EQ(EmuMapDrive('D', (root / "d").c_str()), 1);
  }

  void TearDown() override {
    EmuFailCall(EmuCallFlush, 0, 0);
    EmuMapDrive('D', nullptr);
    EmuSystemTest::TearDown();
  }
};

TEST_F(DriveSync, EachDriveOnceAndAFailureTold) {
  struct Case {
    unsigned failing;  // the sync that fails, 0 for none
    int result;
  } cases[] = {{0, 1}, {1, 0}, {2, 0}};
  for (const Case& c : cases) {
    EmuFailCall(EmuCallFlush, c.failing ? c.failing : 100, EIO);
    EXPECT_EQ(SyncDrives({"C:\\SAMPLE", "d:\\TOOLS", "", "c:\\OS2\\INSTALL\\TARVIX.LOG", "D:\\TOOLS\\X"}), c.result)
        << c.failing;
    EXPECT_EQ(EmuCallCount(EmuCallFlush), 2u) << c.failing;
  }
}

}  // namespace
