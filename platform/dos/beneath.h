// Reaching an entry of a drive through descriptors. A resolved path names
// its entry by a host path string, which a link put in place of one of its
// directories would send out of the drive after it was checked. Here the
// names are walked again from the drive's opened directory, each relative to
// the directory reached before it, and a link that leads out of the drive,
// also one that appeared since the path was resolved, ends the walk with
// EXDEV. Links that stay inside are followed, as the resolution does. Each
// drive's directory is opened once and kept, by the name it had then.
#pragma once

#include <string>
#include <sys/types.h>

#include "platform/dos/pathresolve.h"

namespace emu {

// Opens the entry itself (flags and mode as open(2) takes them). -1 with
// errno set when it cannot be reached or opened.
int OpenBeneath(const ResolvedPath& path, int flags, mode_t mode);

// The directory that holds the entry, opened O_PATH for the *at() calls
// that take the entry's last name. Only for a path with at least one name.
int OpenParentBeneath(const ResolvedPath& path);

// The control program's result for a walk or *at() call that failed.
APIRET ApiretForBeneath(int error);

// The *at() calls on the entry's last name in the directory that holds it,
// with their results: 0, or -1 with errno set. A name is given where the
// entry is to take another spelling than the path's, as the host spells it.
int MakeDirBeneath(const ResolvedPath& path);
int UnlinkBeneath(const ResolvedPath& path, int flags);
int RenameBeneath(const ResolvedPath& from, const ResolvedPath& to, const std::string& toName, unsigned flags);

}  // namespace emu
