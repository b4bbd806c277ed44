// The running program's own file, as the kernel knows it: the same full name
// whatever directory the program was started from or how it was named.
#include <climits>
#include <unistd.h>

#include "platform/runtime.h"

const char* RtProgramName(void) {
  static const char* name = [] {
    static char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    path[length > 0 ? length : 0] = '\0';
    return path;
  }();
  return name;
}
