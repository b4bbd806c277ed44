// Placing the shared uninstaller: a copy of the running installer's image
// with the uninstaller's record in place of the payload.
#include "system/uninstallerfile.h"

#include <cerrno>
#include <cstdio>

#include "core/installstate.h"
#include "core/uninstallerrecord.h"
#include "platform/dos.h"
#include "platform/runtime.h"
#include "system/versionorder.h"

namespace {

constexpr size_t CopyChunk = 1 << 16;

// 1 when an uninstaller of this program's version or a newer one stands.
int NewerOrSameStands(const std::string& path) {
  FILE* file = RtOpen(path.c_str(), "rb");
  if (!file) return 0;
  char version[UninstallerVersionSize];
  int found = ReadUninstallerRecord(file, version, sizeof version);
  fclose(file);
  return found && CompareVersions(version, ProgramVersion()) >= 0;
}

int CopyImage(FILE* to, long length) {
  if (fseek(SelfFile, 0, SEEK_SET) != 0) return 0;
  static char chunk[CopyChunk];
  while (length > 0) {
    size_t want = length < (long)CopyChunk ? (size_t)length : CopyChunk;
    if (fread(chunk, 1, want, SelfFile) != want || fwrite(chunk, 1, want, to) != want) return 0;
    length -= (long)want;
  }
  return 1;
}

int WriteUninstaller(const std::string& path, long imageLength, int* error) {
  FILE* file = RtOpen(path.c_str(), "wb");
  if (!file) {
    *error = errno;
    return 0;
  }
  int written = CopyImage(file, imageLength) && WriteUninstallerRecord(file);
  if (!written) *error = errno;
  if (fclose(file) != 0 && written) {
    *error = errno;
    written = 0;
  }
  if (!written) RtRemove(path.c_str());
  return written;
}

}  // namespace

std::string UninstallerPath(void) { return std::string(1, BootDrive) + ":\\OS2\\INSTALL\\TARVUNIN.EXE"; }

int PlaceUninstaller(long settingsAt, int* error) {
  *error = 0;
  std::string path = UninstallerPath();
  if (NewerOrSameStands(path)) return 1;
  if (!SelfFile || settingsAt <= 0) {
    *error = EINVAL;
    return 0;
  }
  std::string fresh = path.substr(0, path.size() - 3) + "NEW";
  if (!WriteUninstaller(fresh, settingsAt, error)) return 0;
  // The control program's move does not replace a file.
  if (RtExists(path.c_str()) && RtRemove(path.c_str()) != 0) {
    *error = errno;
    RtRemove(fresh.c_str());
    return 0;
  }
  APIRET moved = DosMove(fresh.c_str(), path.c_str());
  if (moved == NO_ERROR) return 1;
  *error = EIO;
  RtRemove(fresh.c_str());
  return 0;
}
