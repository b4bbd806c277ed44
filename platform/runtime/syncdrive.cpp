// Putting a whole drive on the disk at once: the data of every file written
// to it, and the names made, renamed and deleted in its directories. One
// call where a later step relies on all that, instead of one for each file.
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/dos/pathresolve.h"
#include "platform/machine/faultplan.h"
#include "platform/runtime.h"
#include "platform/runtime/errnofor.h"

int RtSyncDrive(const char* path) {
  emu::ResolvedPath entry;
  if (APIRET rc = emu::ResolvePath(path, entry)) {
    errno = emu::ErrnoFor(rc);
    return -1;
  }
  if (int error = emu::FaultAt(EmuCallFlush)) {
    errno = error;
    return -1;
  }
  int fd = open(entry.root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  int synced = syncfs(fd);
  int error = errno;
  close(fd);
  errno = error;
  return synced == 0 ? 0 : -1;
}
