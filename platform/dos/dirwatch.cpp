#include "platform/dos/dirwatch.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <pthread.h>
#include <unordered_set>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace emu {

namespace {

// What an index must hear of: its names, and the directory itself going
// away. Not times or permissions: they change no name, and a permission that
// the host takes away is the host's to refuse when the name is used. (Each
// member's restored time would otherwise be a note to read.)
constexpr unsigned WatchedKinds =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// -1 until first needed; -2 when the host has no notifications to give.
int NotifyFd = -1;
std::atomic<pid_t> NotifyMaker{0};  // the process that made NotifyFd
bool WatchesAllowed = true;
size_t SetBudget = 0;  // SetDirWatchBudgetLocked

// The watches handed out and not ended: what EndDirWatchesLocked removes.
// Never destroyed, like the rest of the emulator's state.
std::unordered_set<int>& LiveWatches() {
  static std::unordered_set<int>* live = new std::unordered_set<int>;
  return *live;
}

int Notifications() {
  if (NotifyFd == -1) {
    NotifyFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (NotifyFd < 0) NotifyFd = -2;
    else NotifyMaker = getpid();
  }
  return NotifyFd;
}

// File systems another machine can change: the kernel here never hears of
// those changes, so their directories are checked by status instead.
bool ChangedElsewhereToo(const std::string& hostDir) {
  struct statfs info;
  if (statfs(hostDir.c_str(), &info) != 0) return true;
  switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969:      // NFS
    case 0x517B:      // SMB
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x65735546:  // FUSE
    case 0x01021997:  // 9P
    case 0x00C36400:  // Ceph
    case 0x5346414F:  // AFS
    case 0x73757245:  // Coda
      return true;
    default:
      return false;
  }
}

}  // namespace

int WatchDirLocked(const std::string& hostDir, bool madeInWatched) {
  int fd = WatchesAllowed ? Notifications() : -1;
  if (fd < 0 || (!madeInWatched && ChangedElsewhereToo(hostDir))) return -1;
  int watch = inotify_add_watch(fd, hostDir.c_str(), WatchedKinds);
  if (watch < 0) return -1;
  LiveWatches().insert(watch);
  return watch;
}


size_t DirWatchBudgetLocked() {
  static size_t budget = 0;
  if (SetBudget) return SetBudget;
  if (budget) return budget;
  // A user's whole allowance; an eighth of it, and never more than the
  // directories the indexes keep.
  unsigned long allowance = 8192;
  if (FILE* limit = std::fopen("/proc/sys/fs/inotify/max_user_watches", "r")) {
    if (std::fscanf(limit, "%lu", &allowance) != 1) allowance = 8192;
    std::fclose(limit);
  }
  budget = std::min<size_t>(4096, std::max<size_t>(64, allowance / 8));
  return budget;
}

void SetDirWatchBudgetLocked(size_t budget) { SetBudget = budget; }

void UnwatchDirLocked(int watch) {
  if (NotifyFd < 0 || watch < 0) return;
  inotify_rm_watch(NotifyFd, watch);
  LiveWatches().erase(watch);
}

void TakeDirChangesLocked(std::vector<DirChange>& changes) {
  if (NotifyFd < 0) return;
  // StateLock keeps it to one reader; a window thread's stack is small.
  alignas(inotify_event) static char buffer[1 << 14];
  // A read hands over notes while the next one fits: one that left room for
  // the longest note emptied the queue, and needs no read after it.
  constexpr ssize_t LongestNote = sizeof(inotify_event) + NAME_MAX + 1;
  for (;;) {
    ssize_t got = read(NotifyFd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    for (ssize_t at = 0; at < got;) {
      const inotify_event* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // The name is padded with zeros to the record's length.
      std::string name = event->len ? std::string(event->name) : std::string();
      if (event->mask & IN_Q_OVERFLOW) changes.push_back(DirChange{-1, IN_Q_OVERFLOW, ""});
      else changes.push_back(DirChange{event->wd, event->mask, name});
      if (event->mask & IN_IGNORED) LiveWatches().erase(event->wd);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
    if (got + LongestNote <= static_cast<ssize_t>(sizeof buffer)) return;
  }
}

bool DirWatchesMadeHere() { return NotifyMaker != 0 && NotifyMaker == getpid(); }

void EndDirWatchesLocked() {
  if (NotifyFd < 0) return;
  if (DirWatchesMadeHere()) {
    for (int watch : LiveWatches()) inotify_rm_watch(NotifyFd, watch);
  } else {
    // A forked child's watches are its parent's too: it lets go of its copy
    // of the descriptor instead, which the parent keeps open, and makes one
    // of its own when it next watches.
    close(NotifyFd);
    NotifyFd = -1;
  }
  LiveWatches().clear();
}

namespace {

// Closes every descriptor of the calling process but a and b.
void CloseAllBut(int a, int b) {
  unsigned low = static_cast<unsigned>(a < b ? a : b), high = static_cast<unsigned>(a < b ? b : a);
  if (low > 0) syscall(SYS_close_range, 0u, low - 1, 0u);
  if (high > low + 1) syscall(SYS_close_range, low + 1, high - 1, 0u);
  syscall(SYS_close_range, high + 1, ~0u, 0u);
}

// The child's whole life, in system calls alone. Its copies of the parent's
// other descriptors go first (a lock or a pipe's write end it kept would
// outlive the parent); closing its end of ready tells the parent so. A host
// that cannot close them all at once gets a byte on ready instead, and the
// child ends at once.
[[noreturn]] void CloseAfterParent(int notify, int parentGone, int ready) {
  if (syscall(SYS_close_range, ~0u, ~0u, 0u) != 0) {
    ssize_t told = write(ready, "!", 1);
    _exit(told == 1 ? 1 : 2);
  }
  CloseAllBut(notify, parentGone);
  char byte;
  while (read(parentGone, &byte, 1) < 0 && errno == EINTR) {
  }
  _exit(0);
}

// 1 when the child holds the descriptor alone, 0 when it could not.
int ChildHoldsIt(int ready) {
  char byte;
  ssize_t got;
  while ((got = read(ready, &byte, 1)) < 0 && errno == EINTR) {
  }
  return got == 0;
}

}  // namespace

void CloseDirWatchesBehindExitLocked() {
  if (NotifyFd < 0) return;
  // gone: its write end stays open in this process alone, so that this
  // process's end ends the child's read. ready: the child has let go of
  // everything but the descriptor.
  int gone[2], ready[2];
  if (pipe2(gone, O_CLOEXEC) != 0) return;
  if (pipe2(ready, O_CLOEXEC) != 0) {
    close(gone[0]);
    close(gone[1]);
    return;
  }
  // The child starts with every signal blocked, so that none of this
  // process's handlers ever runs in it.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  pid_t child = fork();
  if (child == 0) CloseAfterParent(NotifyFd, gone[0], ready[1]);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  close(gone[0]);
  close(ready[1]);
  if (child < 0 || !ChildHoldsIt(ready[0])) close(gone[1]);
  close(ready[0]);
}

void AllowDirWatchesLocked(bool allowed) { WatchesAllowed = allowed; }

}  // namespace emu
