// Opening buffered streams on OS/2 paths. The streams are the C library's
// own, so reading, writing, seeking and the end-of-file and error
// indications behave as the installer expects of them.
#include <cerrno>
#include <cstring>

#include <unistd.h>

#include "platform/dos/beneath.h"
#include "platform/dos/dirindex.h"
#include "platform/dos/pathresolve.h"
#include "platform/machine/faultplan.h"
#include "platform/machine/powercut.h"
#include "platform/machine/systemstate.h"
#include "platform/runtime.h"
#include "platform/runtime/countedstreams.h"
#include "platform/runtime/errnofor.h"

namespace {

// Binary modes only: the installer writes its line endings itself, and the
// host does no translation anyway.
const char* const KnownModes[] = {"rb", "r+b", "rb+", "wb", "w+b", "wb+", "ab", "a+b", "ab+"};

bool IsKnownMode(const char* mode) {
  for (const char* known : KnownModes)
    if (std::strcmp(mode, known) == 0) return true;
  return false;
}

bool IsReadOnly(const char* mode) { return std::strcmp(mode, "rb") == 0; }

FILE* Refuse(int error) {
  errno = error;
  return nullptr;
}

}  // namespace

FILE* RtOpen(const char* path, const char* mode) {
  if (!path || !mode || !IsKnownMode(mode)) return Refuse(EINVAL);
  // The program reads its own payload through the name the system gave it.
  if (std::strcmp(path, RtProgramName()) == 0)
    return IsReadOnly(mode) ? std::fopen(path, "rb") : Refuse(EACCES);
  std::lock_guard<emu::StateMutex> hold(emu::StateLock());
  emu::ResolvedPath file;
  if (APIRET rc = emu::ResolveKeptPathLocked(path, file)) return Refuse(emu::ErrnoFor(rc));
  if (file.names.empty() || file.isDir) return Refuse(EISDIR);
  if (!file.parentIsDir || (mode[0] == 'r' && !file.exists)) return Refuse(ENOENT);
  if (int error = emu::FaultAt(EmuCallOpen)) return Refuse(error);
  int fd = emu::OpenBeneath(file, emu::OpenFlagsOfMode(mode), 0666);
  if (fd < 0) return Refuse(errno == EXDEV ? EACCES : errno);
  FILE* stream = emu::FaultPlanSet() ? emu::CountedStreamOn(fd, mode) : fdopen(fd, mode);
  if (!stream && !emu::FaultPlanSet()) close(fd);
  if (stream && !file.exists) emu::NoteEntryMadeLocked(emu::HostParent(file), emu::HostName(file), S_IFREG);
  return stream;
}

int RtSetSize(FILE* file, long size) {
  if (!file || size < 0) return -1;
  std::fflush(file);  // what it could not write is cut off with the rest
  int fd = emu::StreamDescriptor(file);
  return fd >= 0 && ftruncate(fd, size) == 0 ? 0 : -1;
}

int RtCommit(FILE* file) {
  if (!file || std::fflush(file) != 0) return -1;
  if (int error = emu::FaultAt(EmuCallFlush)) {
    errno = error;
    return -1;
  }
  int fd = emu::StreamDescriptor(file);
  if (fd < 0 || fsync(fd) != 0) return -1;
  emu::NoteFileSynced(fd);
  return 0;
}
