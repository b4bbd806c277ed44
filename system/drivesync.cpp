#include "system/drivesync.h"

#include <string>

#include "platform/codepage.h"
#include "platform/runtime.h"

namespace {

// The drive letter a path names, 0 for the current drive.
char DriveOf(const char* path) { return path[0] && path[1] == ':' ? CodePageCapital(path[0], NoCodePage) : 0; }

}  // namespace

int SyncDrives(std::initializer_list<const char*> paths) {
  std::string done;  // the drives synced, 0 standing for the current one
  int synced = 1;
  for (const char* path : paths) {
    if (!path || !*path) continue;
    char drive = DriveOf(path);
    if (done.find(drive) != std::string::npos) continue;
    done += drive;
    if (RtSyncDrive(path) != 0) synced = 0;
  }
  return synced;
}
