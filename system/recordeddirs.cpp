/*
 * Notes the log's length before writing, so that a failed RtMkdir can have its record undone.
 */
#include "system/recordeddirs.h"

#include <cerrno>

#include "core/logtags.h"
#include "platform/runtime.h"
#include "system/installlog.h"

int MakeRecordedDirectory(const char* recordedPath, const char* path) {
  long logged = LogLength();
  if (!LogRecord(LogTagNewDir ",%s\r\n", recordedPath)) return 2;
  if (RtMkdir(path) == 0) return 0;
  int error = errno;  // the caller tells why
  // This may overwrite errno.
  LogTakeBack(logged);
  errno = error;
  return 1;
}
