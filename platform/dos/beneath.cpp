#include "platform/dos/beneath.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <mutex>
#include <sys/stat.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#include "platform/machine/systemstate.h"
#include "platform/runtime/errnofor.h"

namespace emu {

namespace {

// As many links as the host follows in one path.
constexpr int MaxLinks = 40;
constexpr int DirectoryStep = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Set once the kernel has said it cannot walk beneath a directory itself.
std::atomic<bool> KernelWalkMissing{false};

std::string Joined(const std::vector<std::string>& names, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    if (i) text += '/';
    text += names[i];
  }
  return text;
}

// One call does the whole walk; it refuses (EXDEV) any link that leaves the
// directory, and also an absolute link that stays inside, which the walk
// below then takes.
int WalkInKernel(int root, const std::string& relative, int flags, mode_t mode) {
  open_how how{};
  how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
  how.mode = (flags & O_CREAT) ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  return static_cast<int>(syscall(SYS_openat2, root, relative.c_str(), &how, sizeof how));
}

bool IsBelowOrAt(const std::string& target, const std::string& root) {
  if (root == "/") return true;
  return target.compare(0, root.size(), root) == 0 && (target.size() == root.size() || target[root.size()] == '/');
}

// A link's target, or false when the entry is no link.
bool ReadLink(int dir, const std::string& name, std::string& target) {
  char buffer[4096];
  ssize_t length = readlinkat(dir, name.c_str(), buffer, sizeof buffer);
  if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer) return false;
  target.assign(buffer, static_cast<size_t>(length));
  return true;
}

// Puts a path's names on the stack of names still to walk, the first on top.
void PushNames(const std::string& path, std::vector<std::string>& pending) {
  size_t end = path.size();
  while (end > 0) {
    size_t start = path.rfind('/', end - 1);
    size_t from = start == std::string::npos ? 0 : start + 1;
    if (end > from) pending.push_back(path.substr(from, end - from));
    if (start == std::string::npos) break;
    end = start;
  }
}

// Closes a descriptor without losing the errno of the call before.
int Closed(int fd, int result) {
  int error = errno;
  close(fd);
  errno = error;
  return result;
}

void CloseAll(std::vector<int>& dirs) {
  for (int fd : dirs) close(fd);
  dirs.clear();
}

// The walk in this process, one name at a time and never following a link:
// a link is read and its target walked in its place, from the drive's
// directory when the target is absolute (it must then name the drive's
// directory or a place below it). ".." never climbs above the drive.
int WalkHere(int root, const std::string& rootPath, std::vector<std::string> pending, int flags, mode_t mode) {
  std::vector<int> dirs;  // each below the one before, the first below root
  int links = 0;
  int result = -1;
  for (;;) {
    int here = dirs.empty() ? root : dirs.back();
    if (pending.empty()) {
      result = openat(here, ".", flags | O_CLOEXEC, mode);
      break;
    }
    std::string name = pending.back();
    pending.pop_back();
    if (name == ".") continue;
    if (name == "..") {
      if (dirs.empty()) {
        errno = EXDEV;
        break;
      }
      close(dirs.back());
      dirs.pop_back();
      continue;
    }
    bool last = pending.empty();
    int fd = last ? openat(here, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode)
                  : openat(here, name.c_str(), DirectoryStep);
    if (fd >= 0 && last) {
      result = fd;
      break;
    }
    if (fd >= 0) {
      dirs.push_back(fd);
      continue;
    }
    int error = errno;
    std::string target;
    if ((error != ELOOP && error != ENOTDIR) || !ReadLink(here, name, target)) {
      errno = error;
      break;
    }
    if (++links > MaxLinks) {
      errno = ELOOP;
      break;
    }
    if (target[0] == '/') {
      if (!IsBelowOrAt(target, rootPath)) {
        errno = EXDEV;
        break;
      }
      target.erase(0, rootPath == "/" ? 0 : rootPath.size());
      CloseAll(dirs);
    }
    PushNames(target, pending);
  }
  int error = errno;
  CloseAll(dirs);
  errno = error;
  return result;
}

// The drive directories opened so far, by their canonical names, one a
// drive. The lock is held while a walk uses one, so none is closed under it.
// Never destroyed, like the rest of the emulator's state: a worker thread
// may still resolve a path while the process exits.
struct OpenedRoot {
  std::string path;
  int fd = -1;
  unsigned long term = 0;  // the drive's kept term it was opened or last looked at in
};
std::mutex RootsLock;
OpenedRoot* const Roots = new OpenedRoot[27];

// The drive's directory, opened by its canonical name (when the drive is a
// link, where it leads) the first time, and again when the drive has moved
// or its directory was removed. A drive kept while the host's notes watch
// it needs no look: the notes would have ended the term it was opened in,
// and it is opened anew in the next. One that is not kept is looked at each
// time. Caller holds RootsLock.
int DriveRoot(const ResolvedPath& path) {
  OpenedRoot& root = Roots[path.drive >= 1 && path.drive <= 26 ? path.drive : 0];
  bool same = root.fd >= 0 && root.path == path.root;
  if (same && root.term != 0 && root.term == path.rootTerm && DriveKeptTermLasts(root.term)) return root.fd;
  struct stat info;
  if (!(same && path.rootTerm == 0 && fstat(root.fd, &info) == 0 && info.st_nlink > 0)) {
    if (root.fd >= 0) close(root.fd);
    root.path = path.root;
    root.fd = open(path.root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  root.term = path.rootTerm;
  return root.fd;
}

// The path's names as the host spells them (a code page's names are mapped
// to other bytes there): the host path below the drive's directory.
std::vector<std::string> HostNames(const ResolvedPath& path) {
  if (path.host.size() <= path.root.size() || path.host.compare(0, path.root.size(), path.root) != 0 ||
      path.host[path.root.size()] != '/')
    return path.names;
  std::vector<std::string> names;
  for (size_t at = path.root.size() + 1;;) {
    size_t end = path.host.find('/', at);
    names.push_back(path.host.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) return names;
    at = end + 1;
  }
}

// The host path below the drive's directory when it names the whole path,
// as most opens do: the kernel's walk needs the names taken apart only to
// leave the last ones out. "" when it does not.
std::string WholeRelative(const ResolvedPath& path, size_t count) {
  if (count < path.names.size() || path.host.size() <= path.root.size() + 1 ||
      path.host.compare(0, path.root.size(), path.root) != 0 || path.host[path.root.size()] != '/')
    return std::string();
  return path.host.substr(path.root.size() + 1);
}

// The first count names of the path, from the drive's directory.
int OpenNames(const ResolvedPath& path, size_t count, int flags, mode_t mode) {
  std::string relative = WholeRelative(path, count);
  std::vector<std::string> names;
  if (relative.empty()) {
    names = HostNames(path);
    count = std::min(count, names.size());
    relative = count ? Joined(names, count) : std::string(".");
  }
  std::lock_guard<std::mutex> hold(RootsLock);
  int root = DriveRoot(path);
  if (root < 0) return -1;
  int fd = -1;
  bool walkHere = true;
  if (!KernelWalkMissing.load(std::memory_order_relaxed)) {
    fd = WalkInKernel(root, relative, flags, mode);
    if (fd < 0 && errno == ENOSYS) KernelWalkMissing = true;
    // EXDEV may be an absolute link that stays inside; EAGAIN a rename
    // elsewhere on the host during the walk.
    walkHere = fd < 0 && (errno == ENOSYS || errno == EXDEV || errno == EAGAIN);
  }
  if (walkHere) {
    if (names.empty()) {
      names = HostNames(path);
      count = std::min(count, names.size());
    }
    std::vector<std::string> pending(names.rend() - static_cast<long>(count), names.rend());
    fd = WalkHere(root, path.root, pending, flags, mode);
  }
  return fd;
}

}  // namespace

int OpenBeneath(const ResolvedPath& path, int flags, mode_t mode) {
  return OpenNames(path, path.names.size(), flags, mode);
}

int OpenParentBeneath(const ResolvedPath& path) {
  return OpenNames(path, path.names.size() - 1, O_PATH | O_DIRECTORY, 0);
}

int MakeDirBeneath(const ResolvedPath& path) {
  int parent = OpenParentBeneath(path);
  if (parent < 0) return -1;
  int done = mkdirat(parent, HostName(path).c_str(), 0777);
  return Closed(parent, done);
}

int UnlinkBeneath(const ResolvedPath& path, int flags) {
  int parent = OpenParentBeneath(path);
  if (parent < 0) return -1;
  int done = unlinkat(parent, HostName(path).c_str(), flags);
  return Closed(parent, done);
}

int RenameBeneath(const ResolvedPath& from, const ResolvedPath& to, const std::string& toName, unsigned flags) {
  int fromParent = OpenParentBeneath(from);
  if (fromParent < 0) return -1;
  int toParent = OpenParentBeneath(to);
  if (toParent < 0) return Closed(fromParent, -1);
  int done = renameat2(fromParent, HostName(from).c_str(), toParent, toName.c_str(), flags);
  Closed(toParent, done);
  return Closed(fromParent, done);
}

APIRET ApiretForBeneath(int error) {
  switch (error) {
    case EXDEV:
    case ELOOP: return ERROR_ACCESS_DENIED;
    case ENOENT:
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    default: return ApiretFor(error);
  }
}

}  // namespace emu
