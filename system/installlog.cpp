// Writing records to the install log. Every write is checked: a removal
// reads the log to find what a run made, so a log that silently lost
// records would make it delete too little, or another run's files.
#include "system/installlog.h"

#include <cerrno>
#include <cstdarg>
#include <stdio_ext.h>

#include "core/installstate.h"
#include "platform/runtime.h"

int LogFailed;
int LogFailureError;
int LogSectionStarted;

namespace {

// What the stream still holds of the failed record is dropped, so that the
// close does not write it after all, in part or whole.
int Failed(int error) {
  if (!LogFailed) {
    LogFailed = 1;
    LogFailureError = error ? error : EIO;
  }
  if (LogFile) __fpurge(LogFile);
  return 0;
}

int Flushed(int printed) {
  if (printed < 0) return Failed(errno);
  if (fflush(LogFile) != 0) return Failed(errno);
  return 1;
}

// 1 when the log is empty, missing or ends with a line feed.
int LogEndsWithLine(void) {
  FILE* log = RtOpen(LogPath, "rb");
  if (!log) return 1;
  int ends = fseek(log, -1, SEEK_END) != 0 || getc(log) == '\n';
  fclose(log);
  return ends;
}

}  // namespace

int LogRecordV(const char* format, va_list args) {
  if (!LogFile || LogFailed) return 0;
  errno = 0;
  return Flushed(vfprintf(LogFile, format, args));
}

int LogRecord(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int written = LogRecordV(format, args);
  va_end(args);
  return written;
}

int LogBytes(const char* bytes, size_t length) {
  if (!LogFile || LogFailed) return 0;
  errno = 0;
  return Flushed(fwrite(bytes, 1, length, LogFile) == length ? 0 : -1);
}

long LogLength(void) {
  if (!LogFile || LogFailed || fflush(LogFile) != 0) return -1;
  if (fseek(LogFile, 0, SEEK_END) != 0) return -1;
  return ftell(LogFile);
}

int LogTakeBack(long length) {
  if (!LogFile || length < 0) return 0;
  return RtSetSize(LogFile, length) == 0 && fseek(LogFile, 0, SEEK_END) == 0;
}

int StartLogSection(void) {
  if (!LogEndsWithLine() && !LogRecord("\r\n")) return 0;
  LogSectionStarted = LogRecord("[%s]\r\n<Version>,%s\r\n<Start>\r\n", InstallSettings.ProductName,
                                InstallSettings.ProductVersion);
  return LogSectionStarted;
}

int CloseInstallLog(const char* lastRecords) {
  if (!LogFile) return 0;
  int written = LogRecord("%s", lastRecords);
  errno = 0;
  if (fclose(LogFile) != 0 && !LogFailed) written = Failed(errno);
  LogFile = nullptr;
  return written;
}
