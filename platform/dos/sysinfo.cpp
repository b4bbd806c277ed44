// System values. The boot drive comes from the emulated system, and the
// processors from the host (those this process may run on); the rest are
// the values a small OS/2 4 machine reports.
#include <chrono>
#include <cstring>
#include <mutex>
#include <sched.h>
#include <unistd.h>

#include "platform/dos.h"
#include "platform/dos/pathresolve.h"
#include "platform/machine/systemstate.h"

namespace {

const ULONG MiB = 1024 * 1024;

ULONG MillisecondsSinceStart() {
  static const auto start = std::chrono::steady_clock::now();
  auto elapsed = std::chrono::steady_clock::now() - start;
  return static_cast<ULONG>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

ULONG SecondsSince1970() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<ULONG>(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

ULONG Processors() {
  cpu_set_t usable;
  if (sched_getaffinity(0, sizeof usable, &usable) == 0) return static_cast<ULONG>(CPU_COUNT(&usable));
  long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<ULONG>(online) : 1;
}

ULONG SystemValue(ULONG index) {
  switch (index) {
    case 1: return emu::MaxPathLength;       // QSV_MAX_PATH_LENGTH
    case 2: return 16;                       // QSV_MAX_TEXT_SESSIONS
    case 3: return 16;                       // QSV_MAX_PM_SESSIONS
    case 4: return 8;                        // QSV_MAX_VDM_SESSIONS
    case QSV_BOOT_DRIVE: {
      std::lock_guard<emu::StateMutex> hold(emu::StateLock());
      return static_cast<ULONG>(emu::BootDriveLocked());
    }
    case 6: return 1;                        // QSV_DYN_PRI_VARIATION
    case 7: return 3;                        // QSV_MAX_WAIT, seconds
    case 8: return 32;                       // QSV_MIN_SLICE, ms
    case 9: return 248;                      // QSV_MAX_SLICE, ms
    case 10: return 4096;                    // QSV_PAGE_SIZE
    case 11: return 20;                      // QSV_VERSION_MAJOR
    case 12: return 40;                      // QSV_VERSION_MINOR: OS/2 4
    case 13: return 0;                       // QSV_VERSION_REVISION
    case 14: return MillisecondsSinceStart();  // QSV_MS_COUNT
    case 15: return SecondsSince1970();      // QSV_TIME_LOW
    case 16: return 0;                       // QSV_TIME_HIGH
    case 17: return 128 * MiB;               // QSV_TOTPHYSMEM
    case 18: return 16 * MiB;                // QSV_TOTRESMEM
    case 19: return 96 * MiB;                // QSV_TOTAVAILMEM
    case 20: return 64 * MiB;                // QSV_MAXPRMEM
    case 21: return 64 * MiB;                // QSV_MAXSHMEM
    case 22: return 310;                     // QSV_TIMER_INTERVAL, 0.1 ms
    case 23: return emu::MaxNameLength;      // QSV_MAX_COMP_LENGTH
    case 24: return 1;                       // QSV_FOREGROUND_FS_SESSION
    case QSV_FOREGROUND_PROCESS: return static_cast<ULONG>(getpid());
    default: return Processors();            // QSV_NUMPROCESSORS
  }
}

}  // namespace

APIRET DosQuerySysInfo(ULONG first, ULONG last, PVOID buffer, ULONG size) {
  if (first < 1 || last > QSV_NUMPROCESSORS || first > last || !buffer) return ERROR_INVALID_PARAMETER;
  ULONG count = last - first + 1;
  if (size < count * sizeof(ULONG)) return ERROR_BUFFER_OVERFLOW;
  for (ULONG i = 0; i < count; ++i) {
    ULONG value = SystemValue(first + i);
    std::memcpy(static_cast<char*>(buffer) + i * sizeof(ULONG), &value, sizeof value);
  }
  return NO_ERROR;
}
