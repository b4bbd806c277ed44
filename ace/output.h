// Output files and directories of the members, below the current directory.
#pragma once

#include <cstdio>

#define OutputNameSize 512

// Set when the user answered All; lasts for one package. (The answer itself
// is OverwriteAll of the prompt.)
extern int OverwriteAllChosen;

char* BuildOutputName(char* buffer, const struct BlockHeaderRecord* header);
void MakeParentDirectories(const char* name);
int DeleteExisting(const char* name);
// The member's output file open for writing, or nullptr when none is to be
// written: a directory member, a file the user keeps, and every failure.
// The install log's record of a member's file comes before the file, so that
// a run stopped at any point leaves no file that the log does not name.
FILE* CreateOutput(const char* name, unsigned attributes);

// Shows the write error for the file CreateOutput made last, with its full
// name and the reason for errno value error, and sets EngineError.
void ReportWriteError(int error);
