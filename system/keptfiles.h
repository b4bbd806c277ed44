// Files that an installation replaces are kept beside their new versions
// until the run ends: a stopped run puts them back, a completed one deletes
// them. Each is recorded in the install log before it is moved, with the
// record "<FileKept>,PATH\r\n"; the kept copy is PATH followed by
// KeptSuffix, in the same directory.
#pragma once

#include <functional>
#include <string>
#include <vector>

#define KeptSuffix "~KEPT"

// One file, one key, however a record spells it: the folded canonical path.
std::string NameKey(const std::string& path);

// The name (below the current directory, which is InstallPath) moved to its
// kept copy after its record. 0 when it was kept; -1 when there is nothing
// to keep: no file (a directory), or a file this run made itself (two
// packages carry it), which is replaced as any file would be; 1 when its
// record could not be written; 2 when it could not be moved (or a kept copy
// of the name is already there) and stays as it is.
int KeepReplacedFile(const char* name);

// The run made a file of this name (below the current directory): a later
// package that carries it too replaces the run's own file, not the earlier
// installation's.
void NoteInstalledFile(const char* name);

// The run ended and keeps what it copied: the kept copies of this run's
// replaced files are deleted, except where the new file is missing (a stop
// deleted what it had written of it), where the kept copy goes back.
void DeleteKeptFiles(void);

// Puts the kept copy of path back in its place, over whatever this run left
// there. 1 when a kept copy was there and is back.
int RestoreKeptFile(const std::string& path);

// Looks at every section of the install log: kept copies of runs that were
// killed or whose files were removed are put back, those of runs that
// ended otherwise are dealt with as DeleteKeptFiles does. For a
// run that ended without its last records. With product, only the
// sections of that product act. The number of files put back, each also
// told to putBack when given, or -1 when the log cannot be read.
int SettleKeptFiles(const std::function<void(const std::string&)>& putBack = nullptr,
                    const std::string& product = "");
// Records that name a file of the system (CONFIG.SYS, its backup, the log)
// are passed over: no kept copy ever replaces one. Their paths are left in
// SystemFilesLeft.
extern std::vector<std::string> SystemFilesLeft;

// Kept copies of files the log names as installed, which no "<FileKept>"
// record tells of (a power cut kept the move and lost the record): they go
// back in place. The number put back.
int RestoreStrandedKeptFiles(void);
