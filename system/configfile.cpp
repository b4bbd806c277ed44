// Reading CONFIG.SYS into ConfigLines and putting the new one in its place.
// At every moment CONFIG.SYS is whole (the old contents or the new), and the
// old contents are whole in CONFIG.SYS or in its backup CONFIG.NST.
#include <cerrno>
#include <cstring>

#include "core/failurereason.h"
#include "core/installstate.h"
#include "platform/dos.h"
#include "platform/runtime.h"
#include "system/configsys.h"
#include "system/installlog.h"

std::vector<std::string> ConfigLines;
std::string ConfigRecords;
int ConfigSysChanged;
char ConfigFailure[ConfigFailureSize];

namespace {

constexpr int PathSize = 64;

// CONFIG.TMP.PID beside CONFIG.SYS, on the same drive: a name of this run's
// own (what a killed run left goes when the system's lock is next taken).
void TemporaryPath(char* path) {
  snprintf(path, PathSize, "%.*sTMP.%lu", (int)strlen(ConfigSysPath) - 3, ConfigSysPath, RtProcessId());
}

int Fail(const char* what, const char* path, int error) {
  snprintf(ConfigFailure, sizeof ConfigFailure, "%s%s%s (%s)", path, *path ? " " : "", what,
           FailureReason(error));
  return 0;
}

int ErrnoOf(APIRET rc) {
  switch (rc) {
    case ERROR_DISK_FULL: return ENOSPC;
    case ERROR_WRITE_FAULT: return EIO;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    default: return EACCES;
  }
}

// The new contents, on the disk before anything is replaced by them.
int WriteLinesTo(const char* path) {
  errno = 0;
  FILE* file = RtOpen(path, "wb");
  if (!file) return Fail("could not be created", path, errno);
  int error = 0;
  for (const std::string& line : ConfigLines)
    if (!error && fwrite(line.data(), 1, line.size(), file) != line.size()) error = errno ? errno : EIO;
  if (!error && RtCommit(file) != 0) error = errno ? errno : EIO;
  if (fclose(file) != 0 && !error) error = errno ? errno : EIO;
  return error ? Fail("could not be written", path, error) : 1;
}

// The old file is copied over the backup, the records of the change go to
// the log, and only then does the new file replace the old one: a run
// stopped at any point leaves the change either not made, or made and
// logged. Each replacement is whole or not at all; when the last one fails
// its records are taken back.
int ReplaceConfigFile(const char* newPath) {
  if (LogFailed) return Fail("could not be written", LogPath, LogFailureError);
  if (APIRET rc = DosCopy(ConfigSysPath, ConfigBackupPath, DCPY_EXISTING))
    return Fail("could not be written", ConfigBackupPath, ErrnoOf(rc));
  long logged = LogLength();
  if (!LogBytes(ConfigRecords.data(), ConfigRecords.size()))
    return Fail("could not be written", LogPath, LogFailureError);
  // The backup's name and the records are on the disk (the log lives on the
  // boot drive too) before the file they tell of is replaced.
  if (RtSyncDrive(ConfigSysPath) != 0) {
    int error = errno;
    LogTakeBack(logged);
    return Fail("could not be written", LogPath, error);
  }
  if (APIRET rc = DosCopy(newPath, ConfigSysPath, DCPY_EXISTING)) {
    LogTakeBack(logged);  // the change was not made after all
    return Fail("could not be replaced", ConfigSysPath, ErrnoOf(rc));
  }
  // The new name too, before the user is told the change is made; should
  // that sync fail, the change is logged whichever file a power cut leaves.
  RtSyncDrive(ConfigSysPath);
  return 1;
}

}  // namespace

int ReadConfigLines(void) {
  ConfigRecords.clear();
  ConfigFailure[0] = 0;
  if (ReadConfigSysLines(ConfigSysPath, ConfigLines)) return 0;
  return Fail("could not be read", ConfigSysPath, errno), 1;
}

int WriteConfigLines(void) {
  // Entries that change no line leave both files as they are: rewriting
  // the backup would put the file of the run before out of reach.
  int written = 1;
  if (!ConfigRecords.empty()) {
    char newPath[PathSize];
    TemporaryPath(newPath);
    written = WriteLinesTo(newPath) && ReplaceConfigFile(newPath);
    DosDelete(newPath);
    if (written) ConfigSysChanged = 1;
  }
  ConfigLines.clear();
  ConfigRecords.clear();
  return written ? 0 : 1;
}
