/*
 * Groups errno values under fixed texts that the caller must not free; unlisted values give
 * "system error".
 */
#include "core/failurereason.h"

#include <cerrno>

const char* FailureReason(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT: return "disk full";
    case EACCES:
    case EPERM:
    case EROFS: return "access denied";
    case EIO: return "device error";
    case ENOENT:
    case ENOTDIR: return "path not found";
    default: return "system error";
  }
}
