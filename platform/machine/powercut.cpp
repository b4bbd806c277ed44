// A power cut, for the suite: the disk keeps what the system was told to put
// on it (a file's data by RtCommit, a whole drive by RtSyncDrive) and, of
// the rest, what the form of the cut leaves. Files are told apart by their
// host inode and birth time, so that a name renamed over another keeps the
// data that was synced under the inode it now names.
#include "platform/machine/powercut.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/display/transcript.h"
#include "platform/machine/hostfile.h"

namespace fs = std::filesystem;

namespace {

const char* const FormNames[] = {"lost", "empty", "kept"};

struct FileKey {
  unsigned long long inode = 0, born = 0;
  bool operator<(const FileKey& other) const {
    return inode != other.inode ? inode < other.inode : born < other.born;
  }
};

struct SyncedName {
  bool isDir = false;
  FileKey key;
};

struct Cut {
  std::recursive_mutex lock;
  unsigned at = 0;  // 0: none planned
  int form = EmuCutKeepsNothingUnsynced;
  unsigned count = 0;
  std::string systemDir;
  std::map<std::string, SyncedName> names;  // host path -> what was synced there
  std::map<FileKey, std::string> data;      // the data last synced of each file
};
Cut Plan;
std::once_flag PlanFromEnvironment;

int KeyOf(int dirFd, const char* path, int flags, FileKey* key) {
  struct statx info;
  if (statx(dirFd, path, flags | AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &info) != 0) return 0;
  key->inode = info.stx_ino;
  key->born = (info.stx_mask & STATX_BTIME) ? info.stx_btime.tv_sec * 1000000000ULL + info.stx_btime.tv_nsec : 0;
  return 1;
}

bool Below(const std::string& path, const std::string& root) {
  return path.compare(0, root.size(), root) == 0 && (path.size() == root.size() || path[root.size()] == '/');
}

void ForgetBelow(const std::string& root) {
  for (auto it = Plan.names.lower_bound(root); it != Plan.names.end() && it->first.compare(0, root.size(), root) == 0;)
    it = Below(it->first, root) ? Plan.names.erase(it) : std::next(it);
}

void NoteEntry(const fs::path& path, bool isDir) {
  SyncedName name;
  name.isDir = isDir;
  if (!KeyOf(AT_FDCWD, path.c_str(), 0, &name.key)) return;
  if (!isDir) {
    std::string bytes;
    if (!emu::ReadHostFile(path.string(), bytes)) return;
    Plan.data[name.key] = bytes;
  }
  Plan.names[path.string()] = name;
}

void NoteTree(const std::string& root) {
  ForgetBelow(root);
  std::error_code error;
  NoteEntry(root, true);
  for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    if (it->is_symlink(error)) continue;
    if (it->is_directory(error)) NoteEntry(it->path(), true);
    else if (it->is_regular_file(error)) NoteEntry(it->path(), false);
  }
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

// Everything not synced is lost: names come back as they were synced, each
// file with the data last synced under it.
void LoseEverythingUnsynced(void) {
  std::vector<fs::path> present;
  std::error_code error;
  for (fs::recursive_directory_iterator it(Plan.systemDir, error), end; !error && it != end; it.increment(error))
    present.push_back(it->path());
  for (auto it = present.rbegin(); it != present.rend(); ++it) {
    auto synced = Plan.names.find(it->string());
    bool isDir = fs::is_directory(fs::symlink_status(*it, error));
    if (synced == Plan.names.end() || synced->second.isDir != isDir) fs::remove_all(*it, error);
  }
  for (const auto& [path, name] : Plan.names) {
    if (name.isDir) {
      fs::create_directories(path, error);
      continue;
    }
    auto bytes = Plan.data.find(name.key);
    WriteBytes(path, bytes == Plan.data.end() ? "" : bytes->second);
  }
}

// Names stay as they are now; a file keeps only the data synced under it,
// and one never synced is empty.
void LoseUnsyncedData(void) {
  std::error_code error;
  for (fs::recursive_directory_iterator it(Plan.systemDir, error), end; !error && it != end; it.increment(error)) {
    if (it->is_symlink(error) || !it->is_regular_file(error)) continue;
    FileKey key;
    if (!KeyOf(AT_FDCWD, it->path().c_str(), 0, &key)) continue;
    auto bytes = Plan.data.find(key);
    WriteBytes(it->path(), bytes == Plan.data.end() ? "" : bytes->second);
  }
}

void Arm(unsigned n, int form, const char* systemDir) {
  std::lock_guard<std::recursive_mutex> hold(Plan.lock);
  Plan.at = n;
  Plan.form = form;
  Plan.count = 0;
  Plan.names.clear();
  Plan.data.clear();
  if (!n) return;
  std::error_code error;
  Plan.systemDir = fs::canonical(systemDir, error).string();
  if (error) Plan.systemDir = systemDir;
  NoteTree(Plan.systemDir);  // what stands now counts as on the disk
}

// TARVEN_POWERCUT=N:FORM, FORM one of lost, empty, kept, for the system in
// TARVEN_SYSTEM. The plan is read at the first counted call, which may hold
// the system's lock: the directory is taken from the environment, not
// asked of the system.
void ReadPlanFromEnvironment() {
  const char* setting = std::getenv("TARVEN_POWERCUT");
  const char* systemDir = std::getenv("TARVEN_SYSTEM");
  if (!setting || !*setting) return;
  char* end = nullptr;
  unsigned long n = std::strtoul(setting, &end, 10);
  for (int form = 0; form < 3 && n && *end == ':' && systemDir && *systemDir; ++form)
    if (std::strcmp(end + 1, FormNames[form]) == 0) return Arm((unsigned)n, form, systemDir);
  std::fprintf(stderr,
               "tarven: TARVEN_POWERCUT=%s is not N:FORM (N from 1; FORM lost, empty or kept) or TARVEN_SYSTEM is "
               "not set: no cut is planned\n",
               setting);
}

void EnsurePlanRead() { std::call_once(PlanFromEnvironment, ReadPlanFromEnvironment); }

}  // namespace

void EmuPowerCutAt(unsigned n, int form) {
  EnsurePlanRead();
  Arm(n, form, EmuSystemDir());
}

unsigned EmuPowerCutCalls(void) { return Plan.count; }

namespace emu {

int PowerCutPlanned(void) {
  EnsurePlanRead();
  return Plan.at != 0;
}

void PowerCutAt(EmuCallKind kind) {
  if (!PowerCutPlanned()) return;
  std::lock_guard<std::recursive_mutex> hold(Plan.lock);
  if (++Plan.count != Plan.at) return;
  TranscriptOpen();
  TranscriptLine("powercut %u %s (at a call of kind %d)", Plan.count, FormNames[Plan.form], (int)kind);
  if (Plan.form == EmuCutKeepsNothingUnsynced) LoseEverythingUnsynced();
  if (Plan.form == EmuCutKeepsUnsyncedNames) LoseUnsyncedData();
  kill(getpid(), SIGKILL);
  _exit(137);
}

void NoteFileSynced(int fd) {
  if (!PowerCutPlanned()) return;
  std::lock_guard<std::recursive_mutex> hold(Plan.lock);
  FileKey key;
  if (!KeyOf(fd, "", AT_EMPTY_PATH, &key)) return;
  std::string bytes;
  if (emu::ReadHostFile("/proc/self/fd/" + std::to_string(fd), bytes)) Plan.data[key] = bytes;
}

void NoteTreeSynced(const std::string& root) {
  if (!PowerCutPlanned()) return;
  std::lock_guard<std::recursive_mutex> hold(Plan.lock);
  NoteTree(root);
}

}  // namespace emu
