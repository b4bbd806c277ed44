// The installer's extraction engine run by the tarven command over one
// archive: a whole file, or a package's archive inside an installer file.
#pragma once

#include <string>

#include "ace/engine.h"

// The archive window over size bytes from start of the file at path; a
// size of -1 reaches to the file's end. False when the file cannot be read
// or the window does not lie inside it.
bool ShowArchiveWindow(const std::string& path, long start, long size);

// Runs the engine in mode over the window shown, reporting each member to
// hook, and closes the file. 0 when every member passed and nothing went
// wrong, else 1.
int RunEngineOverWindow(const std::string& name, int mode, void (*hook)(const MemberReportRecord*));

// Makes dir (created when it does not exist yet) the current directory of
// the engine's output, as a drive of the emulated system. False, with a
// message on stderr naming who, when it cannot be.
bool EnterDirectory(const std::string& dir, const char* who);

// Gives a member that was extracted below the directory entered the date,
// time and read-only attribute its header stores. Directories get their
// time only with RestoreDirectoryTimes, once everything below them is
// written.
void RestoreMemberStamp(const MemberReportRecord* report);
void RestoreDirectoryTimes(void);
