// The runtime's file and directory operations on OS/2 paths, with the C
// library's results: 0 or -1 and errno.
#include "platform/dos.h"
#include "platform/dos/pathresolve.h"
#include "platform/runtime.h"
#include "platform/runtime/errnofor.h"

int RtRemove(const char* path) { return emu::CResult(DosDelete(path)); }

int RtRmdir(const char* path) { return emu::CResult(DosDeleteDir(path)); }

int RtMkdir(const char* path) { return emu::CResult(DosCreateDir(path, nullptr)); }

int RtPathState(const char* path) {
  emu::ResolvedPath entry;
  if (emu::ResolvePath(path, entry) != NO_ERROR) return 0;
  return (entry.exists ? RtPathExists : 0) | (entry.isDir ? RtPathIsDir : 0) |
         (entry.parentIsDir ? RtPathParentIsDir : 0);
}

int RtExists(const char* path) { return (RtPathState(path) & RtPathExists) ? 1 : 0; }

int RtIsDir(const char* path) { return (RtPathState(path) & RtPathIsDir) ? 1 : 0; }
