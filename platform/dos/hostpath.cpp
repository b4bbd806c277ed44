/*
 * Copies a resolved host path to the caller's buffer, which stays untouched on failure.
 */
#include <cstdio>

#include "platform/dos/pathresolve.h"
#include "platform/emu.h"

int EmuHostPath(const char* os2Path, char* hostPath, unsigned size) {
  emu::ResolvedPath resolved;
  if (!hostPath || emu::ResolvePath(os2Path, resolved) != 0) return 0;
  // Equal length fails too: the terminating zero needs a byte.
  if (resolved.host.size() >= size) return 0;
  snprintf(hostPath, size, "%s", resolved.host.c_str());
  return 1;
}
