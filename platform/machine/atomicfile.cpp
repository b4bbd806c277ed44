/*
 * Puts the whole text into a uniquely named sibling file and renames that over the target only
 * once writing, any flush and closing have succeeded. The entry points differ in base directory
 * and flush.
 */
#include "platform/machine/atomicfile.h"

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "platform/machine/powercut.h"

namespace emu {

namespace {

int WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    // A write may take fewer bytes than asked: if 4 of 10 go out, the next pass offers 6 from
    // offset 4.
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0) return 0;
    done += static_cast<size_t>(n);
  }
  return 1;
}

// Through a temporary file beside path (relative to dir), renamed into
// place; flushed to the disk first when durable.
int WriteThroughTemporary(int dir, const std::string& path, const std::string& text, bool durable) {
  static std::atomic<unsigned> serial{0};
  // The process id separates processes, the serial calls within one.
  std::string temp = path + ".tmp." + std::to_string(getpid()) + "." + std::to_string(++serial);
  int fd = openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return 0;
  int ok = WriteAll(fd, text) && (!durable || fsync(fd) == 0);
  if (ok && durable) NoteFileSynced(fd);
  // close stands first so that the descriptor is released even after a failed write.
  ok = (close(fd) == 0) && ok;
  if (ok && renameat(dir, temp.c_str(), dir, path.c_str()) == 0) return 1;
  // A failed rename ends here too.
  unlinkat(dir, temp.c_str(), 0);
  return 0;
}

}  // namespace

int WriteFileAtomically(const std::string& path, const std::string& text) {
  return WriteThroughTemporary(AT_FDCWD, path, text, true);
}

int WriteFileAtomicallyIn(int dir, const std::string& name, const std::string& text) {
  return WriteThroughTemporary(dir, name, text, true);
}

int WriteNewFileAtomically(const std::string& path, const std::string& text) {
  return WriteThroughTemporary(AT_FDCWD, path, text, false);
}

}  // namespace emu
