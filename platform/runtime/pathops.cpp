// The runtime's file and directory operations on OS/2 paths, with the C
// library's results: 0 or -1 and errno.
#include "platform/dos.h"
#include "platform/dos/pathresolve.h"
#include "platform/runtime.h"
#include "platform/runtime/errnofor.h"

int RtRemove(const char* path) { return emu::CResult(DosDelete(path)); }

int RtRmdir(const char* path) { return emu::CResult(DosDeleteDir(path)); }

int RtMkdir(const char* path) { return emu::CResult(DosCreateDir(path, nullptr)); }

int RtExists(const char* path) {
  emu::ResolvedPath entry;
  return emu::ResolvePath(path, entry) == NO_ERROR && entry.exists ? 1 : 0;
}

int RtIsDir(const char* path) {
  emu::ResolvedPath entry;
  return emu::ResolvePath(path, entry) == NO_ERROR && entry.isDir ? 1 : 0;
}
