// Turning an OS/2 path into the host path it stands for.
//
// A path names a drive ("C:") or uses the current drive; it is absolute when
// a separator ('\' or '/') follows, else it continues the drive's current
// directory. "." and ".." are taken apart before the host is asked, so ".."
// at a drive's root stays at the root. Each existing entry is matched without
// regard to case and takes the case it has on disk; new names keep the case
// given. A link below a drive is followed only when it stays inside the
// drive's directory.
#pragma once

#include <string>
#include <vector>

#include "platform/os2types.h"

namespace emu {

// OS/2's longest path and name, terminating zero included for the path.
inline constexpr size_t MaxPathLength = 260;
inline constexpr size_t MaxNameLength = 255;

struct ResolvedPath {
  int drive = 0;                   // 1 = A
  std::vector<std::string> names;  // components below the root, case as found
  std::string root;                // the drive's directory (canonical host path)
  std::string host;                // root + names
  std::string givenName;           // the last name as the caller wrote it
  std::string givenHostName;       // the same as the host spells it
  bool exists = false;             // the entry itself is there
  bool parentIsDir = false;        // everything above the entry is an existing directory
  bool isDir = false;              // exists and is a directory
  unsigned long rootTerm = 0;      // the term the drive's directory was kept in, 0 when not kept
};

// NO_ERROR, ERROR_INVALID_NAME (forbidden character), ERROR_FILENAME_EXCED_RANGE,
// ERROR_INVALID_DRIVE (no such drive), ERROR_NOT_READY (the drive's directory
// is missing) or ERROR_ACCESS_DENIED (a link that leaves the drive).
APIRET ResolvePath(const char* path, ResolvedPath& out);

// The same for a caller that already holds StateLock.
APIRET ResolvePathLocked(const char* path, ResolvedPath& out);

// A look at a path followed at once by its use (does the file exist? then
// make it) resolves it once: the look keeps its resolution, and the use
// takes it back when StateLock has not been taken since, by any thread.
// Nothing of the system can then have changed in between; what the host
// changed meanwhile is as if it had come just after the use. Otherwise, or
// for another path, the path is resolved anew. Caller holds StateLock.
void KeepResolutionLocked(const char* path, ResolvedPath&& resolved);
APIRET ResolveKeptPathLocked(const char* path, ResolvedPath& out);

// The host directory that holds the entry (the drive's directory for an
// entry at its root). Only for a path with at least one name.
std::string HostParent(const ResolvedPath& path);

// The host's spelling of the last name (as found, or as given when it is
// not there). Only for a path with at least one name.
std::string HostName(const ResolvedPath& path);

// The OS/2 form of a resolved path: "C:\DIR\NAME".
std::string Os2Form(const ResolvedPath& path);

}  // namespace emu
