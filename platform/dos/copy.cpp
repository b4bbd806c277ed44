// Copying a file within or between drives. The copy is written beside the
// target, put on the disk and renamed over it, so that a target that is
// replaced is at every moment either the old file or the whole new one.
#include <cerrno>

#include "platform/dos.h"
#include "platform/dos/pathresolve.h"
#include "platform/machine/atomicfile.h"
#include "platform/machine/faultplan.h"
#include "platform/machine/hostfile.h"
#include "platform/runtime/errnofor.h"

APIRET DosCopy(PCSZ source, PCSZ target, ULONG options) {
  if (options & ~static_cast<ULONG>(DCPY_EXISTING)) return ERROR_INVALID_PARAMETER;
  emu::ResolvedPath from, to;
  if (APIRET rc = emu::ResolvePath(source, from)) return rc;
  if (APIRET rc = emu::ResolvePath(target, to)) return rc;
  if (!from.exists) return from.parentIsDir ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
  if (from.isDir || from.names.empty() || to.names.empty() || to.isDir) return ERROR_ACCESS_DENIED;
  if (to.exists && !(options & DCPY_EXISTING)) return ERROR_ACCESS_DENIED;
  if (!to.parentIsDir) return ERROR_PATH_NOT_FOUND;
  if (int error = emu::FaultAt(EmuCallCopy)) return emu::ApiretFor(error);
  std::string bytes;
  if (!emu::ReadHostFile(from.host, bytes)) return ERROR_ACCESS_DENIED;
  errno = 0;
  if (emu::WriteFileAtomically(to.host, bytes)) return NO_ERROR;
  return errno ? emu::ApiretFor(errno) : ERROR_ACCESS_DENIED;
}
