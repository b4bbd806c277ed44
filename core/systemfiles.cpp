#include "core/systemfiles.h"

#include "core/installstate.h"
#include "core/os2path.h"

namespace {

const char* const* SystemFilePaths() {
  static const char* const paths[] = {ConfigSysPath, ConfigBackupPath, LogPath, nullptr};
  return paths;
}

}  // namespace

int IsSystemFile(const char* path) {
  for (const char* const* known = SystemFilePaths(); *known; ++known)
    if (SameOs2Path(path, *known, AsciiCodePage)) return 1;
  return 0;
}

int IsSystemFileBelowRoot(const char* name) {
  // Below the root of the boot drive's letter, whatever that is.
  char path[1024];
  if (JoinOs2Path("C:\\", name, path, sizeof path) != PathAbsolute) return 0;
  path[0] = ConfigSysPath[0];
  return IsSystemFile(path);
}
