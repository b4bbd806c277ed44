// Writing records to the install log.
#include "system/installlog.h"

#include <cstdarg>

#include "core/installstate.h"

void LogRecord(const char* format, ...) {
  if (!LogFile) return;
  va_list args;
  va_start(args, format);
  vfprintf(LogFile, format, args);
  va_end(args);
  fflush(LogFile);
}

void LogBytes(const char* bytes, size_t length) {
  if (!LogFile) return;
  fwrite(bytes, 1, length, LogFile);
  fflush(LogFile);
}
