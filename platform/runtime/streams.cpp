// Opening buffered streams on OS/2 paths. The streams are the C library's
// own, so reading, writing, seeking and the end-of-file and error
// indications behave as the installer expects of them.
#include <cerrno>
#include <cstring>

#include "platform/dos/dirindex.h"
#include "platform/dos/pathresolve.h"
#include "platform/machine/systemstate.h"
#include "platform/runtime.h"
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
  std::lock_guard<std::mutex> hold(emu::StateLock());
  emu::ResolvedPath file;
  if (APIRET rc = emu::ResolvePathLocked(path, file)) return Refuse(emu::ErrnoFor(rc));
  if (file.names.empty() || file.isDir) return Refuse(EISDIR);
  if (!file.parentIsDir || (mode[0] == 'r' && !file.exists)) return Refuse(ENOENT);
  FILE* stream = std::fopen(file.host.c_str(), mode);
  if (stream && !file.exists) emu::NoteEntryMadeLocked(emu::HostParent(file), file.names.back(), S_IFREG);
  return stream;
}
