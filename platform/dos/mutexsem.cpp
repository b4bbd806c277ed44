// Named mutex semaphores of the emulated system. Each is a lock file in the
// system directory, SYSTEM/sem32/NAME, held with flock: the host kernel
// drops the lock of a process that ends, however it ends, and the lock
// belongs to the open file, so closing another descriptor of the same file
// (as a record lock would) never drops it. While owned, the file holds the
// owner's process id; a request that finds the lock free and the file not
// empty follows an owner that ended without releasing it.
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "platform/dos.h"
#include "platform/machine/systemconf.h"
#include "platform/machine/systemstate.h"

namespace {

constexpr int MaxSemaphores = 16;
constexpr const char* SharedPrefix = "\\SEM32\\";
constexpr auto PollInterval = std::chrono::milliseconds(20);

struct Semaphore {
  int fd = -1;
  bool owned = false;
};

Semaphore Semaphores[MaxSemaphores];
std::mutex SemaphoreLock;

// "\SEM32\A\B" -> "A.B"; "" for a name outside \SEM32\ or with a part the
// host would read otherwise.
std::string HostNameOf(PCSZ name) {
  size_t prefix = std::strlen(SharedPrefix);
  if (!name || strncasecmp(name, SharedPrefix, prefix) != 0 || !name[prefix]) return "";
  std::string host;
  for (const char* c = name + prefix; *c; ++c) {
    if (*c == '/' || *c == '.' || static_cast<unsigned char>(*c) < 0x20) return "";
    host += *c == '\\' ? '.' : *c;
  }
  return host;
}

Semaphore* Find(HMTX handle) {
  if (handle < 1 || handle > MaxSemaphores) return nullptr;
  Semaphore* semaphore = &Semaphores[handle - 1];
  return semaphore->fd >= 0 ? semaphore : nullptr;
}

// With the lock taken: writes this process's id in the file. NO_ERROR, or
// ERROR_SEM_OWNER_DIED when an owner left it without releasing. The mark
// is what tells a death; a mark that cannot be written (a full disk) does
// not keep the semaphore from its new owner.
APIRET Own(Semaphore* semaphore) {
  char mark[32];
  ssize_t left = pread(semaphore->fd, mark, sizeof mark, 0);
  int length = std::snprintf(mark, sizeof mark, "%ld\n", static_cast<long>(getpid()));
  if (ftruncate(semaphore->fd, 0) == 0 && pwrite(semaphore->fd, mark, length, 0) != length)
    (void)!ftruncate(semaphore->fd, 0);
  semaphore->owned = true;
  return left > 0 ? ERROR_SEM_OWNER_DIED : NO_ERROR;
}

}  // namespace

APIRET DosCreateMutexSem(PCSZ name, HMTX* handle, ULONG, BOOL owned) {
  if (!handle) return ERROR_INVALID_PARAMETER;
  std::string hostName = HostNameOf(name);
  if (hostName.empty()) return ERROR_INVALID_NAME;
  std::string dir;
  {
    std::lock_guard<emu::StateMutex> hold(emu::StateLock());
    if (!emu::EnsureSystemLocked()) return ERROR_PATH_NOT_FOUND;
    dir = emu::SystemDirLocked() + "/" + emu::SemaphoresDirName;
  }
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  std::lock_guard<std::mutex> hold(SemaphoreLock);
  HMTX free = 0;
  for (int i = 0; i < MaxSemaphores && !free; ++i)
    if (Semaphores[i].fd < 0) free = static_cast<HMTX>(i + 1);
  if (!free) return ERROR_TOO_MANY_HANDLES;
  int fd = open((dir + "/" + hostName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return ERROR_ACCESS_DENIED;
  Semaphores[free - 1] = {fd, false};
  *handle = free;
  if (owned) DosRequestMutexSem(free, SEM_INDEFINITE_WAIT);
  return NO_ERROR;
}

APIRET DosRequestMutexSem(HMTX handle, ULONG timeout) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
  for (;;) {
    {
      std::lock_guard<std::mutex> hold(SemaphoreLock);
      Semaphore* semaphore = Find(handle);
      if (!semaphore) return ERROR_INVALID_HANDLE;
      if (semaphore->owned) return NO_ERROR;
      if (flock(semaphore->fd, LOCK_EX | LOCK_NB) == 0) return Own(semaphore);
      if (errno != EWOULDBLOCK && errno != EINTR) return ERROR_ACCESS_DENIED;
    }
    if (timeout != SEM_INDEFINITE_WAIT && std::chrono::steady_clock::now() >= until) return ERROR_TIMEOUT;
    std::this_thread::sleep_for(PollInterval);
  }
}

APIRET DosReleaseMutexSem(HMTX handle) {
  std::lock_guard<std::mutex> hold(SemaphoreLock);
  Semaphore* semaphore = Find(handle);
  if (!semaphore) return ERROR_INVALID_HANDLE;
  if (!semaphore->owned) return ERROR_NOT_OWNER;
  // Emptied first: a release is never taken for an owner that died.
  (void)!ftruncate(semaphore->fd, 0);
  flock(semaphore->fd, LOCK_UN);
  semaphore->owned = false;
  return NO_ERROR;
}

APIRET DosCloseMutexSem(HMTX handle) {
  if (DosReleaseMutexSem(handle) == ERROR_INVALID_HANDLE) return ERROR_INVALID_HANDLE;
  std::lock_guard<std::mutex> hold(SemaphoreLock);
  Semaphore* semaphore = Find(handle);
  if (!semaphore) return ERROR_INVALID_HANDLE;
  close(semaphore->fd);
  *semaphore = Semaphore{};
  return NO_ERROR;
}
