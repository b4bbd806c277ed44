// Deleting and renaming files and directories within a drive.
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos.h"
#include "platform/dos/beneath.h"
#include "platform/dos/dirindex.h"
#include "platform/dos/pathresolve.h"
#include "platform/machine/faultplan.h"
#include "platform/machine/systemstate.h"
#include "platform/runtime/errnofor.h"

namespace {

APIRET MissingEntry(const emu::ResolvedPath& path) {
  return path.parentIsDir ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

// A rename that never replaces an existing entry: OS/2 refuses to move onto
// an existing name, where the host's rename would silently overwrite it.
APIRET RenameWithoutReplacing(const emu::ResolvedPath& from, const emu::ResolvedPath& to) {
  if (emu::RenameBeneath(from, to, emu::HostName(to), RENAME_NOREPLACE) == 0) return NO_ERROR;
  if (errno == EINVAL || errno == ENOSYS) {
    // File systems without the flag: check first (a small window remains).
    struct stat info;
    if (lstat(to.host.c_str(), &info) == 0) return ERROR_ACCESS_DENIED;
    if (emu::RenameBeneath(from, to, emu::HostName(to), 0) == 0) return NO_ERROR;
  }
  return emu::ApiretForBeneath(errno);
}

bool IsBelow(const std::string& path, const std::string& dir) {
  return path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 && path[dir.size()] == '/';
}

}  // namespace

APIRET DosDelete(PCSZ name) {
  std::lock_guard<emu::StateMutex> hold(emu::StateLock());
  emu::ResolvedPath file;
  if (APIRET rc = emu::ResolvePathLocked(name, file)) return rc;
  if (!file.exists) return MissingEntry(file);
  if (file.names.empty() || file.isDir) return ERROR_ACCESS_DENIED;
  if (int error = emu::FaultAt(EmuCallDelete)) return emu::ApiretFor(error);
  if (emu::UnlinkBeneath(file, 0) != 0) return ERROR_ACCESS_DENIED;
  emu::NoteEntryGoneLocked(emu::HostParent(file), emu::HostName(file));
  return NO_ERROR;
}

namespace {

// The entry keeps its type through a move, but a link stays a link, which
// only the disk tells.
APIRET Moved(const emu::ResolvedPath& from, const emu::ResolvedPath& to, const std::string& newName) {
  emu::NoteEntryGoneLocked(emu::HostParent(from), emu::HostName(from));
  emu::NoteEntryMadeLocked(emu::HostParent(to), newName, 0);
  return NO_ERROR;
}

}  // namespace

// Both names on one drive; the new name must not exist, except that a name
// may change only its letter case.
APIRET DosMove(PCSZ oldName, PCSZ newName) {
  std::lock_guard<emu::StateMutex> hold(emu::StateLock());
  emu::ResolvedPath from, to;
  if (APIRET rc = emu::ResolvePathLocked(oldName, from)) return rc;
  if (APIRET rc = emu::ResolvePathLocked(newName, to)) return rc;
  if (!from.exists) return MissingEntry(from);
  if (from.drive != to.drive) return ERROR_NOT_SAME_DEVICE;
  if (from.names.empty() || to.names.empty()) return ERROR_ACCESS_DENIED;
  if (int error = emu::FaultAt(EmuCallMove)) return emu::ApiretFor(error);
  if (to.exists) {
    if (to.host != from.host) return ERROR_ACCESS_DENIED;
    if (to.givenName == from.names.back()) return NO_ERROR;
    if (emu::RenameBeneath(from, from, to.givenHostName, 0) != 0) return ERROR_ACCESS_DENIED;
    return Moved(from, to, to.givenHostName);
  }
  if (!to.parentIsDir) return ERROR_PATH_NOT_FOUND;
  if (IsBelow(to.host, from.host)) return ERROR_ACCESS_DENIED;
  if (APIRET rc = RenameWithoutReplacing(from, to)) return rc;
  return Moved(from, to, emu::HostName(to));
}
