// Copying a file within or between drives. The copy is written beside the
// target, put on the disk and renamed over it, so that a target that is
// replaced is at every moment either the old file or the whole new one.
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "platform/dos.h"
#include "platform/dos/beneath.h"
#include "platform/dos/pathresolve.h"
#include "platform/machine/atomicfile.h"
#include "platform/machine/faultplan.h"
#include "platform/machine/hostfile.h"
#include "platform/runtime/errnofor.h"

namespace {

// The source through a descriptor reached beneath its drive, read again by
// the descriptor's own name.
int ReadBeneath(const emu::ResolvedPath& from, std::string& bytes) {
  int fd = emu::OpenBeneath(from, O_RDONLY, 0);
  if (fd < 0) return 0;
  int read = emu::ReadHostFile("/proc/self/fd/" + std::to_string(fd), bytes);
  int error = errno;
  close(fd);
  errno = error;
  return read;
}

}  // namespace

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
  if (!ReadBeneath(from, bytes)) return emu::ApiretForBeneath(errno);
  int parent = emu::OpenParentBeneath(to);
  if (parent < 0) return emu::ApiretForBeneath(errno);
  errno = 0;
  int written = emu::WriteFileAtomicallyIn(parent, emu::HostName(to), bytes);
  int error = errno;
  close(parent);
  if (written) return NO_ERROR;
  return error ? emu::ApiretFor(error) : ERROR_ACCESS_DENIED;
}
