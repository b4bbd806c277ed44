// Free space of a drive: the real figures of the host file system that holds
// the drive's directory.
#include <atomic>
#include <cstddef>
#include <cstring>
#include <sys/statvfs.h>

#include "platform/dos.h"
#include "platform/dos/currentdir.h"
#include "platform/dos/dirindex.h"
#include "platform/dos/fsallocate.h"
#include "platform/dos/freespaceseam.h"
#include "platform/machine/systemstate.h"

namespace {

// Whether hard-error pop-ups are on. Nothing pops up in the emulated system,
// but the setting is kept as the system keeps it.
std::atomic<ULONG> HardErrorFlags{FERR_ENABLEHARDERR};

// The record as OS/2 lays it out: packed, without the host's padding after
// cbSector, so callers may pass exactly its 18 bytes.
const ULONG RecordSize = offsetof(FSALLOCATE, cbSector) + sizeof(USHORT);

}  // namespace

APIRET DosError(ULONG flags) {
  if (flags > 3) return ERROR_INVALID_PARAMETER;
  HardErrorFlags = flags;
  return NO_ERROR;
}

APIRET DosQueryFSInfo(ULONG drive, ULONG level, PVOID buffer, ULONG size) {
  if (level != FSIL_ALLOC) return ERROR_INVALID_LEVEL;
  if (!buffer || size < RecordSize) return ERROR_BUFFER_OVERFLOW;
  std::string root;
  int number;
  {
    std::lock_guard<emu::StateMutex> hold(emu::StateLock());
    number = drive ? static_cast<int>(drive) : emu::CurrentDriveLocked();
    if (number < 1 || number > 26) return ERROR_INVALID_DRIVE;
    emu::CatchUpDirIndexesLocked();
    if (APIRET rc = emu::DriveDirLocked(number, root)) return rc;
  }
  struct statvfs info;
  if (statvfs(root.c_str(), &info) != 0) return ERROR_NOT_READY;
  FSALLOCATE record;
  std::memset(&record, 0, sizeof record);
  uint64_t total = uint64_t(info.f_blocks) * info.f_frsize;
  uint64_t available = uint64_t(info.f_bavail) * info.f_frsize;
  int64_t seam = FreeSpaceSeam(number);
  if (seam >= 0) available = uint64_t(seam) < total ? uint64_t(seam) : total;
  emu::DescribeAllocation(total, available, record);
  std::memcpy(buffer, &record, RecordSize);
  return NO_ERROR;
}
