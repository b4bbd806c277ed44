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
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "platform/dos/pathresolve.h"
#include "platform/machine/faultplan.h"
#include "platform/runtime.h"
#include "platform/runtime/errnofor.h"

namespace {

// The one drive synced ahead, by its directory's descriptor. Only atomics:
// the thread may still run when the process ends.
std::atomic<int> AheadFd{-1};
std::atomic<int> AheadStop{0};
std::atomic<int> AheadRunning{0};

void Nap(long milliseconds) {
  timespec pause{0, milliseconds * 1000000L};
  nanosleep(&pause, nullptr);
}

// A round every 10 ms: more often, the journal commits they force hold up
// the writer; less often, more is left for the sync at the end.
void SyncAhead(int fd) {
  while (!AheadStop) {
    syncfs(fd);
    Nap(10);
  }
  AheadRunning = 0;
}

// Ends the syncing ahead and waits for its last round.
void StopSyncingAhead(void) {
  int fd = AheadFd.exchange(-1);
  if (fd < 0) return;
  AheadStop = 1;
  while (AheadRunning) Nap(1);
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
  AheadRunning = 1;
  AheadFd = fd;
  try {
    std::thread(SyncAhead, fd).detach();
  } catch (...) {
    AheadRunning = 0;
    StopSyncingAhead();
    return -1;
  }
  return 0;
}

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
  return synced == 0 ? 0 : -1;
}
