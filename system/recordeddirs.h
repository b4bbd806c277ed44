// Directories made with their "<NewDir>" record written first.
#pragma once

// Writes "<NewDir>,recordedPath" to the log, then makes the directory path
// (an OS/2 path; recordedPath is how the log names it). When it then cannot
// be made (it exists already, or the system refuses) the record is taken
// back: the log names every directory a run made, and none it did not. A
// run killed between the two leaves a record of a directory that is not
// there, which a removal passes over. 0 when made; 1 when it could not be
// made; 2 when the record could not be written (nothing was made).
int MakeRecordedDirectory(const char* recordedPath, const char* path);
