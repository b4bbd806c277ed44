// Putting a whole drive on the disk at once: the data of every file written
// to it, and the names made, renamed and deleted in its directories. One
// call where a later step relies on all that, instead of one for each file.
//
// Writing thousands of small files back takes the disk a while; a thread
// that syncs the drive over and over while they are written (RtSyncAhead)
// leaves the sync that a step waits for little to do.
#include <atomic>
#include <cerrno>
#include <ctime>
#include <cstdint>
#include <climits>
#include <fcntl.h>
#include <linux/futex.h>
#include <pthread.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/dos/pathresolve.h"
#include "platform/machine/faultplan.h"
#include "platform/machine/powercut.h"
#include "platform/runtime.h"
#include "platform/runtime/errnofor.h"

namespace {

// The one drive synced ahead, by its directory's descriptor. Only atomics
// and plain words: the thread may still run when the process ends.
std::atomic<int> AheadFd{-1};
std::atomic<int> AheadStop{0};
pthread_t AheadThread;

// A pause that the stop ends at once: the step that stops the syncing
// ahead waits for the thread, and would otherwise wait out the pause.
void NapUnlessStopped(long milliseconds) {
  static_assert(sizeof(std::atomic<int>) == sizeof(int));
  timespec pause{0, milliseconds * 1000000L};
  syscall(SYS_futex, reinterpret_cast<int*>(&AheadStop), FUTEX_WAIT_PRIVATE, 0, &pause, nullptr, 0);
}

void WakeFromNap(void) {
  syscall(SYS_futex, reinterpret_cast<int*>(&AheadStop), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

// A round every 10 ms: more often, the journal commits they force hold up
// the writer; less often, more is left for the sync at the end.
void* SyncAhead(void* fd) {
  while (!AheadStop) {
    syncfs((int)(intptr_t)fd);
    NapUnlessStopped(10);
  }
  return nullptr;
}

// Ends the syncing ahead and waits until its thread is gone: a thread
// still on its way out when the process ends can keep the program's file
// busy for a moment after the process is reported ended.
void StopSyncingAhead(void) {
  int fd = AheadFd.exchange(-1);
  if (fd < 0) return;
  AheadStop = 1;
  WakeFromNap();
  pthread_join(AheadThread, nullptr);
  close(fd);
}

int OpenDriveRoot(const char* path, std::string* root) {
  emu::ResolvedPath entry;
  if (APIRET rc = emu::ResolvePath(path, entry)) {
    errno = emu::ErrnoFor(rc);
    return -1;
  }
  *root = entry.root;
  return open(entry.root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

int RtSyncAhead(const char* path) {
  StopSyncingAhead();
  std::string root;
  int fd = OpenDriveRoot(path, &root);
  if (fd < 0) return -1;
  AheadStop = 0;
  if (int error = pthread_create(&AheadThread, nullptr, SyncAhead, (void*)(intptr_t)fd)) {
    close(fd);
    errno = error;
    return -1;
  }
  AheadFd = fd;
  return 0;
}

void RtStopSyncAhead(void) { StopSyncingAhead(); }

int RtSyncDrive(const char* path) {
  StopSyncingAhead();
  std::string root;
  int fd = OpenDriveRoot(path, &root);
  if (fd < 0) return -1;
  if (int error = emu::FaultAt(EmuCallFlush)) {
    close(fd);
    errno = error;
    return -1;
  }
  int synced = syncfs(fd);
  int error = errno;
  close(fd);
  errno = error;
  if (synced != 0) return -1;
  emu::NoteTreeSynced(root);
  return 0;
}
