/*
 * Reads a file in binary mode, byte by byte, so endings stay as stored, and turns a read error
 * into a failure with no lines left.
 */
#include "system/wholelines.h"

#include <cerrno>
#include <cstdio>

#include "platform/runtime.h"

namespace {

int ReadLines(FILE* file, std::vector<std::string>& lines) {
  std::string line;
  for (int c; (c = getc(file)) != EOF;) {
    line += (char)c;
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    }
  }
  if (!line.empty()) lines.push_back(line);
  return !ferror(file);
}

}  // namespace

int ReadWholeLines(const char* path, std::vector<std::string>& lines) {
  lines.clear();
  errno = 0;
  FILE* file = RtOpen(path, "rb");
  if (!file) return 0;
  int read = ReadLines(file, lines);
  // fclose can change errno, so the read's error is saved first.
  int error = errno;
  fclose(file);
  if (read) return 1;
  lines.clear();
  errno = error ? error : EIO;
  return 0;
}
