// The C library's errno value for a control-program result.
#pragma once

#include <cerrno>

#include "platform/dos.h"

namespace emu {

inline int ErrnoFor(APIRET rc) {
  switch (rc) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_NOT_READY: return ENOENT;
    case ERROR_INVALID_NAME: return EINVAL;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_CURRENT_DIRECTORY: return EBUSY;
    default: return EACCES;
  }
}

// 0 for NO_ERROR, else -1 with errno set: the C library's convention.
inline int CResult(APIRET rc) {
  if (rc == NO_ERROR) return 0;
  errno = ErrnoFor(rc);
  return -1;
}

}  // namespace emu
