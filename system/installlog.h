// The install log on the boot drive: one section per run, records of the
// grammar below, written through LogFile.
#pragma once

#include <cstddef>

// Prints one record to LogFile (when it is open) and flushes it, so that a
// process killed during extraction leaves a log of every file it made.
void LogRecord(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes bytes to LogFile (when it is open) exactly as they are, NULs
// included, and flushes them.
void LogBytes(const char* bytes, size_t length);

// Deletes the files that the product's last log section lists: the section
// whose "[" header line holds ProductName and whose next line holds
// "<Version>" and ProductVersion. Sets LogClosed first; LogFile must already
// be closed. Sends WM_USER to WizardWindow after each file and counts
// FilesDone down.
void RemoveInstalledFiles(void);
