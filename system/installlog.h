// The install log on the boot drive: one section per run, records of the
// grammar below, written through LogFile.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstddef>

// Set by the first write, flush or close of the log that fails, with the
// errno value it failed with. From then on nothing more is written to the
// log: a record after a lost one would make the section look whole.
extern int LogFailed;
extern int LogFailureError;

// Prints one record to LogFile (when it is open) and flushes it, so that a
// process killed during extraction leaves a log of every file it made.
// 1 when the record is in the file; 0 when it failed now or earlier.
int LogRecord(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same with the arguments of a variadic caller.
int LogRecordV(const char* format, va_list args);

// Writes bytes to LogFile (when it is open) exactly as they are, NULs
// included, and flushes them. 1 or 0 as LogRecord.
int LogBytes(const char* bytes, size_t length);

// The log's length, for taking back records (LogTakeBack); -1 when unknown.
long LogLength(void);

// Cuts the log back to a length LogLength gave, taking back the records
// written since: they told of something that did not happen after all.
// 1 on success.
int LogTakeBack(long length);

// Opens the log at LogPath for appending as LogFile. 1 on success.
int OpenInstallLog(void);

// Makes stream (or none) LogFile in place of a log opened here, as tests do
// with a temporary file. The length measured of the stream before is
// forgotten: a new stream can have the address of one that was closed.
void UseLogStream(FILE* stream);

// 1 when the log at LogPath is missing, empty or ends with a line feed; 0
// when its last line was cut short (by a full disk), so that a header
// written next would be glued to it.
int LogEndsWithLine(void);

// Writes the section header for ProductName and ProductVersion, first ending
// a last line that an earlier run left without its line ending, so that the
// header always starts a line of its own. 1 when it is written.
int StartLogSection(void);

// Set once this run's section header is in the log whole: only then is the
// log's last section this run's own.
extern int LogSectionStarted;

// Writes the last records, closes LogFile and sets it to nullptr. 1 when the
// records and the close succeeded.
int CloseInstallLog(const char* lastRecords);

// Deletes the files that the product's last log section lists: the section
// whose "[" header line holds ProductName and whose next line holds
// "<Version>" and ProductVersion. Sets LogClosed first; LogFile must already
// be closed. Sends WM_USER to WizardWindow after each file and counts
// FilesDone down. A record cut off before its line ending names no file.
void RemoveInstalledFiles(void);
