// Where each drive of the emulated system lives on the host: a directory or
// link SYSTEM/drives/LETTER, or a mapping this process made for itself.
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <system_error>

#include "platform/dos.h"
#include "platform/dos/dirwatch.h"
#include "platform/emu.h"
#include "platform/machine/systemconf.h"
#include "platform/machine/systemstate.h"

namespace fs = std::filesystem;

namespace {

// Never destroyed, like the rest of the emulator's state.
std::string* Mappings() {
  static std::string* mapped = new std::string[27];
  return mapped;
}

// SYSTEM/drives with its links resolved, found once per system: every path
// resolution starts at a drive's directory, and host lookups are not cheap.
std::string& CanonicalDrivesDir() {
  static std::string* dir = new std::string;
  return *dir;
}

std::string DrivesDirLocked() {
  std::string& cached = CanonicalDrivesDir();
  if (!cached.empty()) return cached;
  std::string dir = emu::SystemDirLocked() + "/" + emu::DrivesDirName;
  char resolved[PATH_MAX];
  if (!realpath(dir.c_str(), resolved)) return dir;
  cached = resolved;
  return cached;
}

// The drive's host entry, whether or not it is there: the mapping, or
// SYSTEM/drives/LETTER.
std::string DriveEntryLocked(int drive) {
  if (drive < 1 || drive > 26) return "";
  if (!Mappings()[drive].empty()) return Mappings()[drive];
  emu::EnsureSystemLocked();
  return DrivesDirLocked() + "/" + static_cast<char>('a' + drive - 1);
}

// A drive's directory as its last look found it, kept while the host's notes
// would tell of its change: the directory is watched itself (its removal or
// move is noted), and for a drive of SYSTEM/drives so is that directory,
// whose entries are the drives. Every path resolution starts here.
struct KeptDriveDir {
  bool kept = false;
  std::string canonical;
};
KeptDriveDir* KeptDriveDirs() {
  static KeptDriveDir* kept = new KeptDriveDir[27];
  return kept;
}
int DrivesDirWatch = -1;

// Raised whenever the kept directories are forgotten; a drive kept in a term
// was not moved or removed while the term lasts, as far as the host's notes
// that have been taken tell.
std::atomic<unsigned long> KeptTerm{1};

unsigned LookAtDriveDirLocked(int drive, std::string& canonical) {
  struct stat info;
  canonical = DriveEntryLocked(drive);
  if (canonical.empty()) return ERROR_INVALID_DRIVE;
  if (lstat(canonical.c_str(), &info) != 0) return Mappings()[drive].empty() ? ERROR_INVALID_DRIVE : ERROR_NOT_READY;
  if (S_ISLNK(info.st_mode)) {
    char resolved[PATH_MAX];
    if (!realpath(canonical.c_str(), resolved) || stat(resolved, &info) != 0) return ERROR_NOT_READY;
    canonical = resolved;
  }
  return S_ISDIR(info.st_mode) ? NO_ERROR : ERROR_NOT_READY;
}

bool HeardOfLocked(int drive, const std::string& canonical) {
  if (emu::WatchDirLocked(canonical, false) < 0) return false;
  if (!Mappings()[drive].empty()) return true;
  if (DrivesDirWatch < 0) DrivesDirWatch = emu::WatchDirLocked(DrivesDirLocked(), false);
  return DrivesDirWatch >= 0;
}

}  // namespace

namespace emu {

void ForgetDriveDirsLocked() {
  for (int drive = 0; drive <= 26; ++drive) KeptDriveDirs()[drive] = KeptDriveDir();
  DrivesDirWatch = -1;
  KeptTerm.fetch_add(1);
}

unsigned long DriveKeptTermLocked(int drive) {
  return drive >= 1 && drive <= 26 && KeptDriveDirs()[drive].kept ? KeptTerm.load() : 0;
}

bool DriveKeptTermLasts(unsigned long term) { return term != 0 && term == KeptTerm.load(); }

void NoteChangesForDrivesLocked(const std::vector<DirChange>& changes) {
  constexpr unsigned DirectoryItself = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT | IN_Q_OVERFLOW;
  for (const DirChange& change : changes) {
    if (change.watch < 0 || change.watch == DrivesDirWatch || (change.kind & DirectoryItself)) {
      ForgetDriveDirsLocked();
      return;
    }
  }
}

std::string DriveRootLocked(int drive) {
  std::string root = DriveEntryLocked(drive);
  struct stat info;
  return !root.empty() && (!Mappings()[drive].empty() || lstat(root.c_str(), &info) == 0) ? root : "";
}

unsigned DriveDirLocked(int drive, std::string& canonical) {
  if (drive < 1 || drive > 26) return ERROR_INVALID_DRIVE;
  KeptDriveDir& kept = KeptDriveDirs()[drive];
  if (kept.kept) {
    canonical = kept.canonical;
    return NO_ERROR;
  }
  unsigned rc = LookAtDriveDirLocked(drive, canonical);
  if (rc == NO_ERROR && HeardOfLocked(drive, canonical)) kept = KeptDriveDir{true, canonical};
  return rc;
}

void ClearDriveMappingsLocked() {
  for (int drive = 0; drive <= 26; ++drive) Mappings()[drive].clear();
  CanonicalDrivesDir().clear();
  ForgetDriveDirsLocked();
}

}  // namespace emu

int EmuMapDrive(char letter, const char* hostDir) {
  int drive = emu::DriveNumberOf(letter);
  if (!drive) return 0;
  std::lock_guard<emu::StateMutex> hold(emu::StateLock());
  emu::ForgetDriveDirsLocked();
  if (!hostDir || !*hostDir) {
    Mappings()[drive].clear();
    return 1;
  }
  std::error_code error;
  fs::path root = fs::canonical(hostDir, error);
  if (error || !fs::is_directory(root, error)) return 0;
  Mappings()[drive] = root.string();
  return 1;
}

int EmuDriveHostDir(char letter, char* hostDir, unsigned size) {
  int drive = emu::DriveNumberOf(letter);
  if (!drive || !hostDir || size == 0) return 0;
  std::lock_guard<emu::StateMutex> hold(emu::StateLock());
  std::string root = emu::DriveRootLocked(drive);
  if (root.empty() || root.size() >= size) return 0;
  snprintf(hostDir, size, "%s", root.c_str());
  return 1;
}
