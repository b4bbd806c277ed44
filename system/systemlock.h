// One writer at a time on a system: whatever reads the install log,
// CONFIG.SYS or the desktop objects to decide, and then changes them, holds
// the system's lock meanwhile. It is a named semaphore of the system, so a
// holder that dies, however it dies, lets go of it.
#pragma once

#include "platform/os2types.h"

enum { LockTaken = 1, LockBusy = 0, LockFailed = -1 };

// Takes the lock, waiting up to timeout milliseconds (SEM_IMMEDIATE_RETURN,
// SEM_INDEFINITE_WAIT) while another process holds it. Once taken, removes
// the temporary files that a killed holder left on the boot drive. LockTaken,
// LockBusy when another holder kept it, LockFailed when the lock cannot be
// had at all.
int TakeSystemLock(ULONG timeout);

// Lets go of the lock (nothing when it is not held).
void ReleaseSystemLock(void);

