// Writing records to the install log. Every write is checked: a removal
// reads the log to find what a run made, so a log that silently lost
// records would make it delete too little, or another run's files.
#include "system/installlog.h"

#include <cerrno>
#include <cstdarg>
#include <stdio_ext.h>

#include "core/installstate.h"
#include "core/logtags.h"
#include "platform/runtime.h"

int LogFailed;
int LogFailureError;
int LogSectionStarted;

namespace {

// The length of LogFile's file up to its last whole record, counted along
// as records are written, so that a record that fails half written can be
// taken back without asking the system where the file ends each time.
FILE* MeasuredLog;
long WholeLength = -1;

long MeasuredLength(void) {
  if (MeasuredLog == LogFile) return WholeLength;
  MeasuredLog = LogFile;
  WholeLength = -1;
  if (fflush(LogFile) == 0 && fseek(LogFile, 0, SEEK_END) == 0) WholeLength = ftell(LogFile);
  return WholeLength;
}

// What the stream still holds of the failed record is dropped, and what
// reached the file of it is cut off, so that the log never ends in the
// middle of a record that a later run would take for a whole one.
int Failed(int error) {
  if (!LogFailed) {
    LogFailed = 1;
    LogFailureError = error ? error : EIO;
  }
  if (!LogFile) return 0;
  __fpurge(LogFile);
  if (MeasuredLog == LogFile && WholeLength >= 0) RtSetSize(LogFile, WholeLength);
  return 0;
}

int Flushed(long before, int printed) {
  if (printed < 0) return Failed(errno);
  if (fflush(LogFile) != 0) return Failed(errno);
  if (before >= 0) WholeLength = before + printed;
  return 1;
}

}  // namespace

int LogEndsWithLine(void) {
  FILE* log = RtOpen(LogPath, "rb");
  if (!log) return 1;
  int ends = fseek(log, -1, SEEK_END) != 0 || getc(log) == '\n';
  fclose(log);
  return ends;
}

int LogRecordV(const char* format, va_list args) {
  if (!LogFile || LogFailed) return 0;
  long before = MeasuredLength();
  errno = 0;
  return Flushed(before, vfprintf(LogFile, format, args));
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
  long before = MeasuredLength();
  errno = 0;
  return Flushed(before, fwrite(bytes, 1, length, LogFile) == length ? (int)length : -1);
}

long LogLength(void) {
  if (!LogFile || LogFailed) return -1;
  return MeasuredLength();
}

int LogTakeBack(long length) {
  if (!LogFile || length < 0) return 0;
  if (RtSetSize(LogFile, length) != 0 || fseek(LogFile, 0, SEEK_END) != 0) return 0;
  MeasuredLog = LogFile;
  WholeLength = length;
  return 1;
}

void UseLogStream(FILE* stream) {
  LogFile = stream;
  MeasuredLog = nullptr;
}

int OpenInstallLog(void) {
  LogFile = RtOpen(LogPath, "ab");
  MeasuredLog = nullptr;
  return LogFile != nullptr;
}

int StartLogSection(void) {
  if (!LogEndsWithLine() && !LogRecord("\r\n")) return 0;
  LogSectionStarted = LogRecord("[%s]\r\n" LogTagVersion ",%s\r\n" LogTagStart "\r\n", InstallSettings.ProductName,
                                InstallSettings.ProductVersion);
  return LogSectionStarted;
}

int CloseInstallLog(const char* lastRecords) {
  if (!LogFile) return 0;
  int written = LogRecord("%s", lastRecords);
  // The last records ("<End>") are on the disk before the run is said to
  // be over.
  if (written && RtCommit(LogFile) != 0) written = Failed(errno);
  // The stream is gone once fclose returns, failed or not: Failed must not
  // touch it.
  FILE* closing = LogFile;
  LogFile = nullptr;
  MeasuredLog = nullptr;
  errno = 0;
  if (fclose(closing) != 0 && !LogFailed) written = Failed(errno);
  return written;
}
