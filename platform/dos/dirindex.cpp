#include "platform/dos/dirindex.h"

#include <cstdint>
#include <dirent.h>
#include <list>
#include <unordered_map>
#include <unordered_set>

#include "platform/dos/entrylookup.h"

namespace emu {

namespace {

struct Entry {
  std::string name;
  mutable mode_t type;  // S_IFDIR, S_IFLNK, ...; 0 until known
};

char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

struct FoldedHash {
  size_t operator()(const Entry& entry) const {
    uint64_t hash = 14695981039346656037ull;
    for (char c : entry.name) hash = (hash ^ static_cast<unsigned char>(FoldCase(c))) * 1099511628211ull;
    return static_cast<size_t>(hash);
  }
};

struct FoldedEqual {
  bool operator()(const Entry& a, const Entry& b) const { return SameNameIgnoringCase(a.name, b.name); }
};

using Names = std::unordered_multiset<Entry, FoldedHash, FoldedEqual>;

struct DirIndex {
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
  timespec changed{};
  Names names;
  std::list<std::string>::iterator useSlot;  // its place in IndexStore::useOrder
};

// Enough for the trees an installer makes; the directory used longest ago
// goes first when either bound is passed. The one being used always stays.
constexpr size_t MaxIndexedDirs = 1024;
constexpr size_t MaxIndexedNames = 500000;

struct IndexStore {
  std::unordered_map<std::string, DirIndex> dirs;
  // The indexed directories, the one used longest ago first: the one to drop
  // is found without looking at every index.
  std::list<std::string> useOrder;
  size_t names = 0;
};

// Never destroyed, like the rest of the emulator's state.
IndexStore& Store() {
  static IndexStore* store = new IndexStore;
  return *store;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool StillDescribes(const DirIndex& index, const struct stat& info) {
  return index.device == info.st_dev && index.inode == info.st_ino && SameTime(index.modified, info.st_mtim) &&
         SameTime(index.changed, info.st_ctim);
}

void Record(DirIndex& index, const struct stat& info) {
  index.device = info.st_dev;
  index.inode = info.st_ino;
  index.modified = info.st_mtim;
  index.changed = info.st_ctim;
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

void Drop(std::unordered_map<std::string, DirIndex>::iterator it) {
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
  while (store.dirs.size() > MaxIndexedDirs || (store.names > MaxIndexedNames && store.dirs.size() > 1)) {
    auto name = store.useOrder.begin();
    if (name != store.useOrder.end() && *name == keep) ++name;
    if (name == store.useOrder.end()) return;
    Drop(store.dirs.find(*name));
  }
}

// The index of hostDir as the disk has it now, read afresh when the
// directory is not the one the index was made for; nullptr when it cannot
// be read.
DirIndex* CurrentIndex(const std::string& hostDir, const struct stat& dirInfo) {
  IndexStore& store = Store();
  auto it = store.dirs.find(hostDir);
  if (it != store.dirs.end() && StillDescribes(it->second, dirInfo)) {
    NoteUse(it->second);
    return &it->second;
  }
  Names names;
  if (!ReadNames(hostDir, names)) {
    if (it != store.dirs.end()) Drop(it);
    return nullptr;
  }
  if (it == store.dirs.end()) it = AddIndex(hostDir);
  store.names += names.size() - it->second.names.size();
  it->second.names.swap(names);
  Record(it->second, dirInfo);
  NoteUse(it->second);
  KeepWithinBounds(hostDir);
  return &it->second;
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
  struct stat info;
  if (stat(hostDir.c_str(), &info) != 0) {
    Drop(it);
    return nullptr;
  }
  Record(it->second, info);
  return &it->second;
}

// A directory the system has just made holds nothing: its index needs no
// reading.
void IndexNewDirectory(const std::string& hostDir) {
  struct stat info;
  if (stat(hostDir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
  IndexStore& store = Store();
  auto it = store.dirs.find(hostDir);
  if (it != store.dirs.end()) Drop(it);
  Record(AddIndex(hostDir)->second, info);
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

bool Holds(const DirIndex& index, const std::string& name) {
  auto [first, last] = index.names.equal_range(Entry{name, 0});
  for (auto it = first; it != last; ++it)
    if (it->name == name) return true;
  return false;
}

}  // namespace

std::string LookUpEntryLocked(const std::string& hostDir, const struct stat& dirInfo, const std::string& name,
                              mode_t& type) {
  DirIndex* index = CurrentIndex(hostDir, dirInfo);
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
  if (Holds(*index, name)) return;
  index->names.insert(Entry{name, type});
  ++Store().names;
  if (type == S_IFDIR) IndexNewDirectory(hostDir + "/" + name);
}

void NoteEntryGoneLocked(const std::string& hostDir, const std::string& name) {
  mode_t type = 0;
  if (DirIndex* index = AfterOwnChange(hostDir)) {
    auto [first, last] = index->names.equal_range(Entry{name, 0});
    for (auto it = first; it != last; ++it) {
      if (it->name != name) continue;
      type = it->type;
      index->names.erase(it);
      --Store().names;
      break;
    }
  }
  if (type == S_IFDIR || type == 0) ForgetTree(hostDir + "/" + name);
}

void ForgetDirIndexesLocked() {
  Store().dirs.clear();
  Store().useOrder.clear();
  Store().names = 0;
}

}  // namespace emu
