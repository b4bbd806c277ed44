#include "system/systemlock.h"

#include <cstdio>

#include "core/installstate.h"
#include "platform/dos.h"
#include "system/bootdrive.h"

#define SystemLockName "\\SEM32\\TARVIX\\SYSTEM"

namespace {

HMTX SystemLock = NULLHANDLE;

// What the writers put beside CONFIG.SYS and CONFIG.NST for a moment: the
// new CONFIG.SYS before it replaces the old one, and the copies that are
// renamed over CONFIG.SYS and CONFIG.NST.
const char* const LeftoverPatterns[] = {"CONFIG.TMP", "CONFIG.TMP.*", "CONFIG.SYS.TMP.*", "CONFIG.NST.TMP.*"};

void DeleteMatches(const char* pattern) {
  char searched[CCHMAXPATHCOMP + 4];
  snprintf(searched, sizeof searched, "%c:\\%s", BootDrive, pattern);
  FILEFINDBUF3 found;
  HDIR dir = HDIR_CREATE;
  ULONG count = 1;
  for (APIRET rc = DosFindFirst(searched, &dir, FILE_NORMAL, &found, sizeof found, &count, FIL_STANDARD);
       rc == NO_ERROR && count == 1; rc = DosFindNext(dir, &found, sizeof found, &count)) {
    char path[CCHMAXPATHCOMP + 4];
    snprintf(path, sizeof path, "%c:\\%s", BootDrive, found.achName);
    DosDelete(path);
  }
  DosFindClose(dir);
}

// Only the lock's holder writes these, so with the lock held any of them
// is what a killed holder left.
void RemoveLeftoverTemporaries(void) {
  UseBootDrivePaths();
  for (const char* pattern : LeftoverPatterns) DeleteMatches(pattern);
}

}  // namespace

int TakeSystemLock(ULONG timeout) {
  if (SystemLock == NULLHANDLE && DosCreateMutexSem(SystemLockName, &SystemLock, DC_SEM_SHARED, FALSE) != NO_ERROR) {
    SystemLock = NULLHANDLE;
    return LockFailed;
  }
  APIRET rc = DosRequestMutexSem(SystemLock, timeout);
  if (rc == ERROR_TIMEOUT) return LockBusy;
  if (rc != NO_ERROR && rc != ERROR_SEM_OWNER_DIED) return LockFailed;
  RemoveLeftoverTemporaries();
  return LockTaken;
}

void ReleaseSystemLock(void) {
  if (SystemLock == NULLHANDLE) return;
  DosCloseMutexSem(SystemLock);
  SystemLock = NULLHANDLE;
}
