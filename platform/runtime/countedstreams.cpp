/*
 * Builds C library streams over a descriptor with fopencookie, so that writing out buffered bytes
 * and closing can be made to fail by the fault plan. The callbacks share a heap-allocated Counted,
 * which CountedClose frees. fileno knows no descriptor for such a stream, so a map under
 * CountedLock keeps it from opening to closing for StreamDescriptor.
 */
#include "platform/runtime/countedstreams.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <unistd.h>

#include "platform/machine/faultplan.h"

namespace {

struct Counted {
  int fd;
  FILE* stream;
};

// Counted streams by their FILE, for StreamDescriptor. Never destroyed: a
// worker thread may still open or close a stream while the process exits.
std::mutex CountedLock;
std::map<FILE*, int>& CountedDescriptors = *new std::map<FILE*, int>;

ssize_t CountedRead(void* cookie, char* buffer, size_t size) {
  return read(static_cast<Counted*>(cookie)->fd, buffer, size);
}

// The stream takes 0 for a failed write; errno tells why.
ssize_t CountedWrite(void* cookie, const char* buffer, size_t size) {
  // Asked once per callback, however many write calls the loop below needs.
  if (int error = emu::FaultAt(EmuCallWrite)) {
    errno = error;
    return 0;
  }
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(static_cast<Counted*>(cookie)->fd, buffer + done, size - done);
    // A failure after a partial write reports what got out: 1000 of 4096 bytes returns 1000.
    if (n <= 0) return (ssize_t)done;
    done += (size_t)n;
  }
  return (ssize_t)done;
}

int CountedSeek(void* cookie, off64_t* offset, int whence) {
  off64_t at = lseek64(static_cast<Counted*>(cookie)->fd, *offset, whence);
  if (at < 0) return -1;
  *offset = at;
  return 0;
}

int CountedClose(void* cookie) {
  Counted* stream = static_cast<Counted*>(cookie);
  {
    // The entry goes while the FILE still exists, so a later stream at the same address cannot
    // lose its own.
    std::lock_guard<std::mutex> hold(CountedLock);
    CountedDescriptors.erase(stream->stream);
  }
  int error = emu::FaultAt(EmuCallClose);
  // Descriptor and cookie are released even when the plan fails the close.
  int closed = close(stream->fd);
  delete stream;
  if (error) {
    errno = error;
    return -1;
  }
  return closed;
}

}  // namespace

namespace emu {

int OpenFlagsOfMode(const char* mode) {
  bool both = std::strchr(mode, '+') != nullptr;
  int access = both ? O_RDWR : (mode[0] == 'r' ? O_RDONLY : O_WRONLY);
  if (mode[0] == 'w') return access | O_CREAT | O_TRUNC;
  if (mode[0] == 'a') return access | O_CREAT | O_APPEND;
  return access;
}

FILE* CountedStreamOn(int fd, const char* mode) {
  Counted* cookie = new Counted{fd, nullptr};
  FILE* stream = fopencookie(cookie, mode, {CountedRead, CountedWrite, CountedSeek, CountedClose});
  if (!stream) {
    close(fd);
    delete cookie;
    return nullptr;
  }
  // Known only now; CountedClose needs it as the map key.
  cookie->stream = stream;
  std::lock_guard<std::mutex> hold(CountedLock);
  CountedDescriptors[stream] = fd;
  return stream;
}

int StreamDescriptor(FILE* stream) {
  {
    std::lock_guard<std::mutex> hold(CountedLock);
    auto found = CountedDescriptors.find(stream);
    if (found != CountedDescriptors.end()) return found->second;
  }
  return fileno(stream);
}

}  // namespace emu
