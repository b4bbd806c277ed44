#include "platform/dos/dirindex.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <list>
#include <sys/inotify.h>
#include <unordered_map>
#include <unordered_set>

#include "platform/dos/dirwatch.h"
#include "platform/dos/entrylookup.h"
#include "platform/emu.h"
#include "platform/machine/systemstate.h"

namespace emu {

namespace {

struct Entry {
  std::string name;
  mutable mode_t type;  // S_IFDIR, S_IFLNK, ...; 0 until known
};

struct FoldedHash {
  size_t operator()(const Entry& entry) const { return FoldedHostNameHash(entry.name); }
};

struct FoldedEqual {
  bool operator()(const Entry& a, const Entry& b) const { return SameHostNameIgnoringCase(a.name, b.name); }
};

using Names = std::unordered_multiset<Entry, FoldedHash, FoldedEqual>;

struct DirIndex {
  int watch = -1;  // the watch that keeps it; -1: checked by the status below
  bool unwatchable = false;  // no watch could be had: not asked for again
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
  timespec changed{};
  // The clock when the status above was taken. A change made within the
  // same tick of the directory's times leaves them as they were, so until
  // the tick is over the status alone cannot vouch for the names.
  timespec recordedAt{};
  Names names;
  std::list<std::string>::iterator useSlot;  // its place in IndexStore::useOrder
};

// Enough for the trees an installer makes; the directory used longest ago
// goes first when either bound is passed. The one being used always stays.
// Dropping a watched index is not cheap (the kernel ends the watch at some
// length), so the bound on directories is high enough that an installation
// of a few thousand directories drops none.
constexpr size_t MaxIndexedDirs = 4096;
constexpr size_t MaxIndexedNames = 500000;
size_t IndexedDirsBound = MaxIndexedDirs;  // BoundDirIndexes

struct IndexStore {
  std::unordered_map<std::string, DirIndex> dirs;
  // The indexed directories, the one used longest ago first: the one to drop
  // is found without looking at every index.
  std::list<std::string> useOrder;
  size_t names = 0;
  // The indexes each watch keeps: one directory may be indexed under
  // several paths (links to it inside a drive), and the kernel gives it
  // one watch.
  std::unordered_map<int, std::vector<std::string>> watchers;
};

// Never destroyed, like the rest of the emulator's state.
IndexStore& Store() {
  static IndexStore* store = new IndexStore;
  return *store;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool Earlier(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

timespec Plus(timespec time, long nanoseconds) {
  long long total = time.tv_nsec + (long long)nanoseconds;
  time.tv_sec += static_cast<time_t>(total / 1000000000);
  time.tv_nsec = static_cast<long>(total % 1000000000);
  return time;
}

bool WholeSecondTimes = false;  // RoundDirTimesToSeconds

struct stat AsIndexSeesIt(struct stat info) {
  if (WholeSecondTimes) info.st_mtim.tv_nsec = info.st_ctim.tv_nsec = 0;
  return info;
}

// The length of one tick of the directory's times, with room for the
// kernel's clock of file times lagging the wall clock by a tick of its own.
// Times in whole seconds come from a file system that keeps no finer ones.
long TickOf(const struct stat& info) {
  timespec coarse{0, 10000000};
  clock_getres(CLOCK_REALTIME_COARSE, &coarse);
  long kernelTick = static_cast<long>(coarse.tv_sec * 1000000000 + coarse.tv_nsec);
  bool wholeSeconds = info.st_mtim.tv_nsec == 0 && info.st_ctim.tv_nsec == 0;
  return (wholeSeconds ? 1000000000 : kernelTick) + 2 * kernelTick;
}

// Whether the names read with this status may miss a change made in the
// same tick as the directory's last one, after they were read.
bool Unsure(const DirIndex& index, const struct stat& info) {
  timespec latest = Earlier(info.st_mtim, info.st_ctim) ? info.st_ctim : info.st_mtim;
  return Earlier(index.recordedAt, Plus(latest, TickOf(info)));
}

bool StillDescribes(const DirIndex& index, const struct stat& info) {
  return index.device == info.st_dev && index.inode == info.st_ino && SameTime(index.modified, info.st_mtim) &&
         SameTime(index.changed, info.st_ctim) && !Unsure(index, info);
}

timespec Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

// at: the clock just before info was taken.
void Record(DirIndex& index, const struct stat& info, const timespec& at) {
  index.device = info.st_dev;
  index.inode = info.st_ino;
  index.modified = info.st_mtim;
  index.changed = info.st_ctim;
  index.recordedAt = at;
}

// The directory's status as the index compares it; 0 when it cannot be had.
int StatusOf(const std::string& hostDir, struct stat& info, timespec& at) {
  at = Now();
  if (stat(hostDir.c_str(), &info) != 0) return 0;
  info = AsIndexSeesIt(info);
  return 1;
}

mode_t TypeOf(unsigned char direntType) {
  switch (direntType) {
    case DT_DIR: return S_IFDIR;
    case DT_LNK: return S_IFLNK;
    case DT_REG: return S_IFREG;
    case DT_FIFO: return S_IFIFO;
    case DT_SOCK: return S_IFSOCK;
    case DT_CHR: return S_IFCHR;
    case DT_BLK: return S_IFBLK;
    default: return 0;
  }
}

bool ReadNames(const std::string& hostDir, Names& names) {
  DIR* dir = opendir(hostDir.c_str());
  if (!dir) return false;
  while (const dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.insert(Entry{name, TypeOf(entry->d_type)});
  }
  closedir(dir);
  return true;
}

void StopWatching(const std::string& hostDir, int watch) {
  auto kept = Store().watchers.find(watch);
  if (kept == Store().watchers.end()) return;
  std::vector<std::string>& paths = kept->second;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (paths[i] != hostDir) continue;
    paths[i] = paths.back();
    paths.pop_back();
    break;
  }
  if (!paths.empty()) return;
  Store().watchers.erase(kept);
  UnwatchDirLocked(watch);
}

void DropIndexes() {
  Store().dirs.clear();
  Store().useOrder.clear();
  Store().names = 0;
  Store().watchers.clear();
}

// At the exit the watches end and the descriptor's last close is left behind
// (CloseDirWatchesBehindExitLocked), which spares the exit the wait for the
// kernel's teardown. The indexes go with the watches, and no watch is asked
// for again: whatever runs after this in the exit's handlers or on another
// thread finds its names by status.
void EndWatchesAtExit() {
  // A forked child's exit leaves its parent's watches be; it may even have
  // been forked while another thread held the lock.
  if (!DirWatchesMadeHere()) return;
  std::lock_guard<StateMutex> hold(StateLock());
  AllowDirWatchesLocked(false);
  ForgetDirIndexesLocked();
  CloseDirWatchesBehindExitLocked();
}

// Asks for the changes of a directory about to be read; after this, none
// can pass unheard of.
void Watch(const std::string& hostDir, DirIndex& index, bool madeInWatched = false) {
  if (index.watch >= 0 || index.unwatchable) return;
  // Past the share of the host's watches, a directory is checked by status.
  index.watch = Store().watchers.size() < DirWatchBudgetLocked() ? WatchDirLocked(hostDir, madeInWatched) : -1;
  index.unwatchable = index.watch < 0;
  if (index.watch < 0) return;
  std::vector<std::string>& paths = Store().watchers[index.watch];
  for (const std::string& path : paths)
    if (path == hostDir) return;
  paths.push_back(hostDir);
}

void Drop(std::unordered_map<std::string, DirIndex>::iterator it) {
  if (it->second.watch >= 0) StopWatching(it->first, it->second.watch);
  Store().names -= it->second.names.size();
  Store().useOrder.erase(it->second.useSlot);
  Store().dirs.erase(it);
}

// A new index goes to the end of the use order.
std::unordered_map<std::string, DirIndex>::iterator AddIndex(const std::string& hostDir) {
  IndexStore& store = Store();
  auto it = store.dirs.emplace(hostDir, DirIndex()).first;
  it->second.useSlot = store.useOrder.insert(store.useOrder.end(), hostDir);
  return it;
}

void NoteUse(DirIndex& index) {
  IndexStore& store = Store();
  store.useOrder.splice(store.useOrder.end(), store.useOrder, index.useSlot);
}

void KeepWithinBounds(const std::string& keep) {
  IndexStore& store = Store();
  while (store.dirs.size() > IndexedDirsBound || (store.names > MaxIndexedNames && store.dirs.size() > 1)) {
    auto name = store.useOrder.begin();
    if (name != store.useOrder.end() && *name == keep) ++name;
    if (name == store.useOrder.end()) return;
    Drop(store.dirs.find(*name));
  }
}

// The index of hostDir as the disk has it now: a watched index is kept
// current by the changes taken before the lookup; another is read afresh
// when the directory's status is not the one it was made for. nullptr when
// the directory cannot be read.
//
// A watch tells of the directory's own names, not of a directory above it
// being moved away; that is heard of only where the directory above is
// watched too. So a directory is trusted to its watch only when every one
// above it up to the drive is (aboveWatched); below one that is not, its
// status is looked at like that one's.
DirIndex* CurrentIndex(const std::string& hostDir, bool aboveWatched) {
  IndexStore& store = Store();
  auto it = store.dirs.find(hostDir);
  if (it != store.dirs.end() && it->second.watch >= 0) {
    if (aboveWatched) {
      NoteUse(it->second);
      return &it->second;
    }
    Drop(it);
    it = store.dirs.end();
  }
  if (it == store.dirs.end()) {
    it = AddIndex(hostDir);
    it->second.unwatchable = !aboveWatched;
  }
  DirIndex& index = it->second;
  Watch(hostDir, index);
  struct stat dirInfo;
  timespec statusAt{};
  if (index.watch < 0) {
    if (!StatusOf(hostDir, dirInfo, statusAt)) {
      Drop(it);
      return nullptr;
    }
    if (StillDescribes(index, dirInfo)) {
      NoteUse(index);
      return &index;
    }
  }
  Names names;
  if (!ReadNames(hostDir, names)) {
    Drop(it);
    return nullptr;
  }
  store.names += names.size() - index.names.size();
  index.names.swap(names);
  if (index.watch < 0) Record(index, dirInfo, statusAt);
  NoteUse(index);
  KeepWithinBounds(hostDir);
  return &index;
}

// Without an index (the directory cannot be listed) only the exact name
// can be found.
std::string ExactOnly(const std::string& hostDir, const std::string& name, mode_t& type) {
  struct stat info;
  if (lstat((hostDir + "/" + name).c_str(), &info) != 0) return "";
  type = info.st_mode & S_IFMT;
  return name;
}

// The index entry's status after the system's own change, or the index
// dropped when the directory cannot be looked at.
DirIndex* AfterOwnChange(const std::string& hostDir) {
  auto it = Store().dirs.find(hostDir);
  if (it == Store().dirs.end()) return nullptr;
  if (it->second.watch >= 0) return &it->second;
  struct stat info;
  timespec at{};
  if (!StatusOf(hostDir, info, at)) {
    Drop(it);
    return nullptr;
  }
  Record(it->second, info, at);
  return &it->second;
}

// A directory the system has just made holds nothing: its index needs no
// reading. It is watched where the one it was made in is.
void IndexNewDirectory(const std::string& hostDir, bool parentWatched) {
  IndexStore& store = Store();
  auto it = store.dirs.find(hostDir);
  if (it != store.dirs.end()) Drop(it);
  it = AddIndex(hostDir);
  it->second.unwatchable = !parentWatched;
  Watch(hostDir, it->second, parentWatched);
  struct stat info;
  timespec at{};
  if (it->second.watch < 0 && (!StatusOf(hostDir, info, at) || !S_ISDIR(info.st_mode))) {
    Drop(it);
    return;
  }
  if (it->second.watch < 0) Record(it->second, info, at);
  KeepWithinBounds(hostDir);
}

// Indexes of a directory that is gone, and of everything below it.
void ForgetTree(const std::string& hostDir) {
  IndexStore& store = Store();
  std::string below = hostDir + "/";
  for (auto it = store.dirs.begin(); it != store.dirs.end();) {
    auto next = std::next(it);
    if (it->first == hostDir || it->first.compare(0, below.size(), below) == 0) Drop(it);
    it = next;
  }
}

// The index's entry of exactly this name, or the end of its names.
Names::iterator FindExact(DirIndex& index, const std::string& name) {
  auto [first, last] = index.names.equal_range(Entry{name, 0});
  for (auto it = first; it != last; ++it)
    if (it->name == name) return it;
  return index.names.end();
}

// Takes name out of the index: 1 when it was there, with its type.
int EraseName(DirIndex& index, const std::string& name, mode_t& type) {
  auto it = FindExact(index, name);
  if (it == index.names.end()) return 0;
  type = it->type;
  index.names.erase(it);
  --Store().names;
  return 1;
}

// What may have been indexed below a name that changed: a directory, a link
// (an index is kept under the link's path), or an entry of a type not known.
bool MayHoldIndexes(mode_t type) { return type == S_IFDIR || type == S_IFLNK || type == 0; }

// A name made in (or moved into) a watched directory. A name made where it
// was not just before cannot have an index below it; one moved in may have
// replaced a directory, or a link, that had.
void NameCame(const std::string& hostDir, DirIndex& index, const std::string& name, bool isDir, bool moved) {
  mode_t told = isDir ? S_IFDIR : 0;
  auto it = FindExact(index, name);
  if (it == index.names.end()) {
    index.names.insert(Entry{name, told});
    ++Store().names;
    return;
  }
  if (moved && MayHoldIndexes(it->type)) ForgetTree(hostDir + "/" + name);
  // The system's own note of a file it made knows more than "not a
  // directory"; anything moved in is looked at afresh.
  bool stillTrue = !moved && (isDir ? it->type == S_IFDIR : it->type != S_IFDIR);
  if (!stillTrue) it->type = told;
}

// A name removed or moved away; a link's removal is not told as a
// directory's, so the type the index held decides too.
void NameWent(const std::string& hostDir, DirIndex& index, const std::string& name, bool isDir) {
  mode_t type = 0;
  bool held = EraseName(index, name, type);
  if (isDir || (held && MayHoldIndexes(type))) ForgetTree(hostDir + "/" + name);
}

// One change the kernel told of, applied to every index its watch keeps.
// Applied in order on top of the system's own notes, the last change of
// each name decides whether it is there, so the index ends as the disk is.
void Apply(const DirChange& change) {
  IndexStore& store = Store();
  if (change.watch < 0) {
    // Changes were lost: nothing indexed can be trusted.
    while (!store.dirs.empty()) Drop(store.dirs.begin());
    return;
  }
  auto kept = store.watchers.find(change.watch);
  if (kept == store.watchers.end()) return;
  std::vector<std::string> paths = kept->second;
  if (change.kind & IN_IGNORED) {
    // The kernel has ended the watch itself (the directory is gone).
    for (const std::string& path : paths) {
      auto it = store.dirs.find(path);
      if (it != store.dirs.end()) it->second.watch = -1;
    }
    store.watchers.erase(change.watch);
  }
  for (const std::string& path : paths) {
    auto it = store.dirs.find(path);
    if (it == store.dirs.end()) continue;
    if (change.name.empty()) {
      // The directory itself went or moved.
      if (change.kind & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) ForgetTree(path);
      continue;
    }
    bool isDir = change.kind & IN_ISDIR;
    if (change.kind & IN_CREATE) NameCame(path, it->second, change.name, isDir, false);
    else if (change.kind & IN_MOVED_TO) NameCame(path, it->second, change.name, isDir, true);
    else if (change.kind & (IN_DELETE | IN_MOVED_FROM)) NameWent(path, it->second, change.name, isDir);
  }
}

}  // namespace

void CatchUpDirIndexesLocked() {
  // Every watch, of a directory or of a drive, is asked for after a catch-up.
  static const int endAtExit = std::atexit(EndWatchesAtExit);
  (void)endAtExit;
  std::vector<DirChange> changes;
  TakeDirChangesLocked(changes);
  if (changes.empty()) return;
  NoteChangesForDrivesLocked(changes);
  for (const DirChange& change : changes) Apply(change);
}

std::string LookUpEntryLocked(const std::string& hostDir, const std::string& name, mode_t& type, bool& watched) {
  DirIndex* index = CurrentIndex(hostDir, watched);
  watched = index && index->watch >= 0;
  if (!index) return ExactOnly(hostDir, name, type);
  auto [first, last] = index->names.equal_range(Entry{name, 0});
  const Entry* best = nullptr;
  for (auto it = first; it != last; ++it) {
    if (it->name == name) {
      best = &*it;
      break;
    }
    if (!best || it->name < best->name) best = &*it;
  }
  if (!best) return "";
  if (!best->type) {
    // The file system did not say in the listing.
    struct stat info;
    if (lstat((hostDir + "/" + best->name).c_str(), &info) != 0) return "";
    best->type = info.st_mode & S_IFMT;
  }
  type = best->type;
  return best->name;
}

void NoteEntryMadeLocked(const std::string& hostDir, const std::string& name, mode_t type) {
  DirIndex* index = AfterOwnChange(hostDir);
  if (!index) return;
  // The host may have made the same name in the meantime: one entry of it.
  if (FindExact(*index, name) != index->names.end()) return;
  index->names.insert(Entry{name, type});
  ++Store().names;
  if (type == S_IFDIR) IndexNewDirectory(hostDir + "/" + name, index->watch >= 0);
}

void NoteEntryGoneLocked(const std::string& hostDir, const std::string& name) {
  mode_t type = 0;  // a name the index did not hold may have had anything below it
  if (DirIndex* index = AfterOwnChange(hostDir)) EraseName(*index, name, type);
  if (MayHoldIndexes(type)) ForgetTree(hostDir + "/" + name);
}

void RoundDirTimesToSeconds(bool on) {
  std::lock_guard<StateMutex> hold(StateLock());
  WholeSecondTimes = on;
  ForgetDirIndexesLocked();
}

void BoundDirIndexes(size_t dirs, size_t watches) {
  std::lock_guard<StateMutex> hold(StateLock());
  IndexedDirsBound = dirs ? dirs : MaxIndexedDirs;
  SetDirWatchBudgetLocked(watches);
}

void ForgetDirIndexesLocked() {
  DropIndexes();
  EndDirWatchesLocked();
  ForgetDriveDirsLocked();
}

}  // namespace emu

void EmuWatchHostChanges(int on) {
  std::lock_guard<emu::StateMutex> hold(emu::StateLock());
  emu::ForgetDirIndexesLocked();
  emu::AllowDirWatchesLocked(on != 0);
}
