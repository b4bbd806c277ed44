// Named mutex semaphores: one owner at a time across handles and
// processes, and an owner that dies lets go with a word to the next one.
#include <sys/wait.h>
#include <unistd.h>

#include "platform/dos.h"
#include "testsystem.h"

namespace {

// Checks who owns a named mutex semaphore when several handles, or a child that has died, refer to
// the same name. Ownership is tested per handle within one process, and DieOwning supplies the
// case of an owner that ended without a release.
class MutexSemTest : public TempSystem {};

const char* const Name = "\\SEM32\\TEST\\LOCK";

// A child process that takes the semaphore and ends without releasing it.
void DieOwning() {
  pid_t child = fork();
  if (child == 0) {
    HMTX handle = NULLHANDLE;
    int taken = DosCreateMutexSem(Name, &handle, DC_SEM_SHARED, FALSE) == NO_ERROR &&
                DosRequestMutexSem(handle, SEM_IMMEDIATE_RETURN) == NO_ERROR;
    // _exit skips the exit handlers and stream buffers copied from the parent. Code 0 means the
    // child really owned the semaphore when it ended.
    _exit(taken ? 0 : 1);
  }
  int status = 0;
  // Waiting here makes sure the owner is dead before the caller asks for the semaphore.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(MutexSemTest, OneOwnerAtATime) {
  HMTX first = NULLHANDLE, second = NULLHANDLE;
  ASSERT_EQ(DosCreateMutexSem(Name, &first, DC_SEM_SHARED, FALSE), NO_ERROR);
  ASSERT_EQ(DosCreateMutexSem(Name, &second, DC_SEM_SHARED, FALSE), NO_ERROR);
  EXPECT_EQ(DosRequestMutexSem(first, SEM_IMMEDIATE_RETURN), NO_ERROR);
  // Both handles belong to this process, yet the second is refused: the handle owns the semaphore,
  // not the process.
  EXPECT_EQ(DosRequestMutexSem(second, SEM_IMMEDIATE_RETURN), ERROR_TIMEOUT);
  EXPECT_EQ(DosRequestMutexSem(second, 50), ERROR_TIMEOUT);
  EXPECT_EQ(DosReleaseMutexSem(second), ERROR_NOT_OWNER);
  EXPECT_EQ(DosReleaseMutexSem(first), NO_ERROR);
  EXPECT_EQ(DosRequestMutexSem(second, SEM_IMMEDIATE_RETURN), NO_ERROR) << "a release is no death";
  EXPECT_EQ(DosCloseMutexSem(second), NO_ERROR);  // closing lets go too
  EXPECT_EQ(DosRequestMutexSem(first, SEM_IMMEDIATE_RETURN), NO_ERROR);
  EXPECT_EQ(DosCloseMutexSem(first), NO_ERROR);
  EXPECT_EQ(DosRequestMutexSem(first, SEM_IMMEDIATE_RETURN), ERROR_INVALID_HANDLE);
  EXPECT_TRUE(fs::exists(fs::path(dir) / "sem32" / "TEST.LOCK")) << "the lock file lives in the system directory";
}

TEST_F(MutexSemTest, AnOwnerThatDiedIsToldToTheNextOwnerOnce) {
  DieOwning();
  HMTX handle = NULLHANDLE;
  ASSERT_EQ(DosCreateMutexSem(Name, &handle, DC_SEM_SHARED, FALSE), NO_ERROR);
  // The code is a notice, not a refusal: the caller owns the semaphore now, so the release below
  // succeeds, and the request after it gets a plain NO_ERROR.
  EXPECT_EQ(DosRequestMutexSem(handle, SEM_IMMEDIATE_RETURN), ERROR_SEM_OWNER_DIED);
  EXPECT_EQ(DosReleaseMutexSem(handle), NO_ERROR);
  EXPECT_EQ(DosRequestMutexSem(handle, SEM_IMMEDIATE_RETURN), NO_ERROR);
  DosCloseMutexSem(handle);
}

TEST_F(MutexSemTest, RefusesNamesOutsideTheSharedSpace) {
  HMTX handle = NULLHANDLE;
  for (const char* name : {"LOCK", "\\SEM32\\", "\\SEM32\\..\\X", "\\SEM32\\A/B", "\\PIPE\\X"})
    EXPECT_EQ(DosCreateMutexSem(name, &handle, DC_SEM_SHARED, FALSE), ERROR_INVALID_NAME) << name;
}

}  // namespace
