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
    case ERROR_DISK_FULL: return ENOSPC;
    case ERROR_WRITE_FAULT: return EIO;
    default: return EACCES;
  }
}

// The control program's result for a failed host call's errno.
inline APIRET ApiretFor(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EIO: return ERROR_WRITE_FAULT;
    case ENOENT: return ERROR_PATH_NOT_FOUND;
    default: return ERROR_ACCESS_DENIED;
  }
}

// 0 for NO_ERROR, else -1 with errno set: the C library's convention.
inline int CResult(APIRET rc) {
  if (rc == NO_ERROR) return 0;
  errno = ErrnoFor(rc);
  return -1;
}

}  // namespace emu
