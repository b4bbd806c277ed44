/*
 * Reads a file whole with plain system calls; its text can then be walked piece by piece through
 * an offset the caller keeps.
 */
#include "platform/machine/hostfile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace emu {

int ReadHostFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char buffer[16384];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // close may change errno, so the value read left is kept across it.
      int error = errno;
      close(fd);
      errno = error;
      return n == 0;
    }
    bytes.append(buffer, static_cast<size_t>(n));
  }
}

int NextLine(const std::string& text, size_t* at, std::string& line, char separator) {
  // For "a\nb\n" the offset goes 0, 2, 4, then 0 is returned: a final separator yields no empty
  // piece.
  if (*at >= text.size()) return 0;
  size_t end = text.find(separator, *at);
  if (end == std::string::npos) end = text.size();
  line.assign(text, *at, end - *at);
  *at = end < text.size() ? end + 1 : end;
  return 1;
}

}  // namespace emu
