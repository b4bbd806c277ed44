// The system's lock: whoever takes it clears what a killed writer left.
#include <gtest/gtest.h>

#include "emusystem.h"
#include "platform/dos.h"
#include "system/systemlock.h"

namespace {

class SystemLockTest : public EmuSystemTest {
 protected:
  // The lock is given back before the base class tears down, since both tests end with it taken
  // and the next one must find it free.
  void TearDown() override {
    ReleaseSystemLock();
    EmuSystemTest::TearDown();
  }
};

TEST_F(SystemLockTest, TakingItRemovesTheTemporariesOfAKilledRun) {
  const char* const leftovers[] = {"C:\\CONFIG.TMP", "C:\\CONFIG.TMP.4711", "C:\\config.sys.tmp.4711.2",
                                   "C:\\CONFIG.NST.tmp.4711.1"};
  // These names come close without matching: TMPL runs on after TMP with no period, and the last
  // one lies in a subdirectory, not in the root. The leftovers show that the letter case does not
  // matter and that numbers may follow the period.
  const char* const kept[] = {"C:\\CONFIG.TMPL", "C:\\CONFIG.SYS", "C:\\CONFIG.NST", "C:\\OS2\\CONFIG.TMP"};
  for (const char* name : leftovers) Write(name, "half");
  for (const char* name : kept) Write(name, "kept");
  ASSERT_EQ(TakeSystemLock(SEM_IMMEDIATE_RETURN), LockTaken);
  for (const char* name : leftovers) EXPECT_FALSE(Exists(name)) << name;
  for (const char* name : kept) EXPECT_EQ(Read(name), "kept") << name;
}

TEST_F(SystemLockTest, IsBusyWhileAnotherHandleHoldsIt) {
  HMTX other = NULLHANDLE;
  ASSERT_EQ(DosCreateMutexSem("\\SEM32\\TARVIX\\SYSTEM", &other, DC_SEM_SHARED, FALSE), NO_ERROR);
  ASSERT_EQ(DosRequestMutexSem(other, SEM_IMMEDIATE_RETURN), NO_ERROR);
  Write("C:\\CONFIG.TMP.1", "the holder's own");
  EXPECT_EQ(TakeSystemLock(SEM_IMMEDIATE_RETURN), LockBusy);
  EXPECT_TRUE(Exists("C:\\CONFIG.TMP.1")) << "the holder's files are left alone";
  // Closing the handle gives up its ownership, so the same request now succeeds and takes the file
  // away. Clearing belongs to a successful take alone.
  DosCloseMutexSem(other);
  EXPECT_EQ(TakeSystemLock(SEM_IMMEDIATE_RETURN), LockTaken);
  EXPECT_FALSE(Exists("C:\\CONFIG.TMP.1"));
}

}  // namespace
