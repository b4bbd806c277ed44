// The runtime's file and directory operations on OS/2 paths, with the C
// library's results: 0 or -1 and errno.
#include <mutex>
#include <utility>

#include "platform/dos.h"
#include "platform/dos/pathresolve.h"
#include "platform/machine/systemstate.h"
#include "platform/runtime.h"
#include "platform/runtime/errnofor.h"

int RtRemove(const char* path) { return emu::CResult(DosDelete(path)); }

int RtRmdir(const char* path) { return emu::CResult(DosDeleteDir(path)); }

int RtMkdir(const char* path) { return emu::CResult(DosCreateDir(path, nullptr)); }

// The look is kept: a file made next, the usual case, needs no second
// resolution of its path.
int RtPathState(const char* path) {
  std::lock_guard<emu::StateMutex> hold(emu::StateLock());
  emu::ResolvedPath entry;
  if (emu::ResolvePathLocked(path, entry) != NO_ERROR) return 0;
  int state = (entry.exists ? RtPathExists : 0) | (entry.isDir ? RtPathIsDir : 0) |
              (entry.parentIsDir ? RtPathParentIsDir : 0);
  emu::KeepResolutionLocked(path, std::move(entry));
  return state;
}

int RtExists(const char* path) { return (RtPathState(path) & RtPathExists) ? 1 : 0; }

int RtIsDir(const char* path) { return (RtPathState(path) & RtPathIsDir) ? 1 : 0; }
