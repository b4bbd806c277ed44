#include "platform/dos/pathresolve.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <utility>

#include "platform/dos.h"
#include "platform/dos/currentdir.h"
#include "platform/dos/dirindex.h"
#include "platform/dos/hostnames.h"
#include "platform/machine/systemstate.h"

namespace emu {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Characters no OS/2 name may hold; ':' is allowed only after a drive letter,
// which has been taken off before this is asked.
bool IsForbidden(unsigned char c) { return c < 0x20 || std::strchr("<>|\":*?", c) != nullptr; }

// Needs a non-empty path. For a single letter, path[1] is the terminating zero, so nothing beyond
// it is read.
bool HasLetterDrive(const char* path) {
  return DriveNumberOf(path[0]) != 0 && path[1] == ':';
}

// Splits the part after the drive into names, applying "." and "..".
APIRET SplitNames(const char* rest, std::vector<std::string>& names) {
  std::string name;
  for (const char* c = rest;; ++c) {
    if (*c && !IsSeparator(*c)) {
      if (IsForbidden(static_cast<unsigned char>(*c))) return ERROR_INVALID_NAME;
      name += *c;
      continue;
    }
    if (name == "..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != ".") {
      if (name.size() > MaxNameLength) return ERROR_FILENAME_EXCED_RANGE;
      names.push_back(std::move(name));
    }
    name.clear();
    if (!*c) return NO_ERROR;
  }
}

// The character after the root matters: "/d/cx" begins with "/d/c" but is not inside it.
bool Inside(const std::string& hostPath, const std::string& root) {
  if (root == "/") return true;
  return hostPath.compare(0, root.size(), root) == 0 &&
         (hostPath.size() == root.size() || hostPath[root.size()] == '/');
}

// The length of Os2Form(path), without making it: "X:\" and the names
// with a separator between each two.
size_t Os2FormLength(const ResolvedPath& path) {
  size_t length = 3;
  for (const std::string& name : path.names) length += name.size() + 1;
  return path.names.empty() ? length : length - 1;
}

std::string CanonicalHostPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// Matches each name against the disk, as long as the entries exist.
// The host's changes have been caught up with (ResolvePathLocked).
APIRET WalkNames(ResolvedPath& out) {
  out.host = out.root;
  size_t found = 0;
  bool parentIsDir = true;
  bool lastIsDir = true;
  bool watched = true;  // every directory so far is watched
  size_t count = out.names.size();
  unsigned codePage = SystemCodePageLocked();
  std::string hostName;
  for (size_t i = 0; i < count; ++i) {
    std::string& name = out.names[i];
    if (!HostNameOf(name, codePage, hostName)) return ERROR_INVALID_NAME;
    // Below a missing entry or a file nothing can exist: keep the given names.
    mode_t type = 0;
    std::string onDisk =
        (found == i && lastIsDir) ? LookUpEntryLocked(out.host, hostName, type, watched) : std::string();
    out.host += '/';
    if (onDisk.empty()) {
      out.host += hostName;
      continue;
    }
    out.host += onDisk;
    if (type == S_IFLNK) {
      std::string target = CanonicalHostPath(out.host);
      struct stat linked;
      if (target.empty() || !Inside(target, out.root)) return ERROR_ACCESS_DENIED;
      if (stat(out.host.c_str(), &linked) != 0) return ERROR_ACCESS_DENIED;
      type = linked.st_mode & S_IFMT;
    }
    // The name as found, in OS/2's spelling: it matched one, so it has one;
    // the names map one to one, so a name found as given is spelt as given.
    if (onDisk != hostName) Os2NameOf(onDisk, codePage, name);
    parentIsDir = lastIsDir;
    lastIsDir = type == S_IFDIR;
    ++found;
  }
  out.exists = found == count;
  out.isDir = out.exists && lastIsDir;
  out.parentIsDir = count == 0 || (found == count && parentIsDir) || (found == count - 1 && lastIsDir);
  return NO_ERROR;
}

// The last look's resolution and the taking of StateLock it was made in.
struct KeptResolution {
  std::string path;
  ResolvedPath resolved;
  unsigned long taking = 0;  // 0: none kept
};

KeptResolution& Kept() {
  static KeptResolution* kept = new KeptResolution;
  return *kept;
}

}  // namespace

void KeepResolutionLocked(const char* path, ResolvedPath&& resolved) {
  KeptResolution& kept = Kept();
  kept.path = path;
  kept.resolved = std::move(resolved);
  kept.taking = StateLockTakingsLocked();
}

APIRET ResolveKeptPathLocked(const char* path, ResolvedPath& out) {
  KeptResolution& kept = Kept();
  bool fresh = kept.taking != 0 && kept.taking + 1 == StateLockTakingsLocked() && kept.path == path;
  kept.taking = 0;
  if (!fresh) return ResolvePathLocked(path, out);
  out = std::move(kept.resolved);
  return NO_ERROR;
}

APIRET ResolvePathLocked(const char* path, ResolvedPath& out) {
  out = ResolvedPath();
  if (!path || !*path) return ERROR_PATH_NOT_FOUND;
  const char* rest = path;
  if (HasLetterDrive(path)) {
    out.drive = DriveNumberOf(path[0]);
    rest += 2;
  } else {
    out.drive = CurrentDriveLocked();
  }
  if (!IsSeparator(*rest)) out.names = CurrentDirLocked(out.drive);
  if (APIRET rc = SplitNames(rest, out.names)) return rc;
  if (!out.names.empty()) out.givenName = out.names.back();
  if (Os2FormLength(out) >= MaxPathLength) return ERROR_FILENAME_EXCED_RANGE;
  // Once for the whole path: the drive's directory is kept while no note
  // tells of its change.
  CatchUpDirIndexesLocked();
  if (APIRET rc = DriveDirLocked(out.drive, out.root)) return rc;
  out.rootTerm = DriveKeptTermLocked(out.drive);
  // The drive's directory made the system where it was still to be made.
  if (!out.names.empty() && !HostNameOf(out.givenName, SystemCodePageLocked(), out.givenHostName))
    return ERROR_INVALID_NAME;
  return WalkNames(out);
}

APIRET ResolvePath(const char* path, ResolvedPath& out) {
  std::lock_guard<StateMutex> hold(StateLock());
  return ResolvePathLocked(path, out);
}

std::string HostParent(const ResolvedPath& path) { return path.host.substr(0, path.host.rfind('/')); }

std::string HostName(const ResolvedPath& path) { return path.host.substr(path.host.rfind('/') + 1); }

std::string Os2Form(const ResolvedPath& path) {
  std::string text(1, DriveLetterOf(path.drive));
  text += ":\\";
  for (size_t i = 0; i < path.names.size(); ++i) {
    if (i) text += '\\';
    text += path.names[i];
  }
  return text;
}

}  // namespace emu
