// Making and removing directories. A drive's root is never made or removed,
// and a directory that is some drive's current directory (or holds it) stays.
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos.h"
#include "platform/dos/beneath.h"
#include "platform/dos/currentdir.h"
#include "platform/dos/dirindex.h"
#include "platform/dos/entrylookup.h"
#include "platform/dos/pathresolve.h"
#include "platform/machine/faultplan.h"
#include "platform/machine/systemstate.h"
#include "platform/runtime/errnofor.h"

namespace {

bool HoldsCurrentDir(const emu::ResolvedPath& dir) {
  const std::vector<std::string>& current = emu::CurrentDirLocked(dir.drive);
  if (current.size() < dir.names.size()) return false;
  for (size_t i = 0; i < dir.names.size(); ++i)
    if (!emu::SameNameIgnoringCase(current[i], dir.names[i])) return false;
  return true;
}

}  // namespace

// 0 only when this call made the directory: an existing one is
// ERROR_ACCESS_DENIED, a missing parent ERROR_PATH_NOT_FOUND. Extended
// attributes are not kept by the emulated file systems.
APIRET DosCreateDir(PCSZ path, PEAOP2 eas) {
  std::lock_guard<emu::StateMutex> hold(emu::StateLock());
  emu::ResolvedPath dir;
  if (APIRET rc = emu::ResolvePathLocked(path, dir)) return rc;
  if (dir.names.empty() || dir.exists) return ERROR_ACCESS_DENIED;
  if (!dir.parentIsDir) return ERROR_PATH_NOT_FOUND;
  if (int error = emu::FaultAt(EmuCallMakeDir)) return emu::ApiretFor(error);
  if (emu::MakeDirBeneath(dir) == 0) {
    emu::NoteEntryMadeLocked(emu::HostParent(dir), emu::HostName(dir), S_IFDIR);
    return NO_ERROR;
  }
  return emu::ApiretForBeneath(errno);
}

APIRET DosDeleteDir(PCSZ path) {
  std::lock_guard<emu::StateMutex> hold(emu::StateLock());
  emu::ResolvedPath dir;
  if (APIRET rc = emu::ResolvePathLocked(path, dir)) return rc;
  if (!dir.exists) return ERROR_PATH_NOT_FOUND;
  if (dir.names.empty() || !dir.isDir) return ERROR_ACCESS_DENIED;
  if (HoldsCurrentDir(dir)) return ERROR_CURRENT_DIRECTORY;
  if (int error = emu::FaultAt(EmuCallDelete)) return emu::ApiretFor(error);
  if (emu::UnlinkBeneath(dir, AT_REMOVEDIR) != 0) return ERROR_ACCESS_DENIED;
  emu::NoteEntryGoneLocked(emu::HostParent(dir), emu::HostName(dir));
  return NO_ERROR;
}
