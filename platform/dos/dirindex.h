// Finding a name in a host directory at a constant cost, whatever the
// directory's size.
//
// Each directory the emulated system looks into is read once into an index
// of its names, hashed without regard to letter case. The index stands for
// the directory as long as the directory's own status (device, inode,
// modification and change times) is the one recorded with it. The system's
// own creates, moves and deletes change the index and record the status that
// follows them; anything else that changes the directory (another process, a
// user copying files into a drive) leaves a status the index does not know,
// and the next lookup reads the directory afresh.
#pragma once

#include <string>
#include <sys/stat.h>

namespace emu {

// The name under which hostDir holds an entry matching name (ignoring case),
// or "" when there is none. An exact match wins; among several case-variants
// the smallest name is taken, so the choice is stable. dirInfo is the
// directory's own status (links followed), taken by the caller just now.
// type receives the entry's file type (S_IFDIR, S_IFLNK, S_IFREG...) as
// lstat gives it: a link is a link. Caller holds StateLock.
std::string LookUpEntryLocked(const std::string& hostDir, const struct stat& dirInfo, const std::string& name,
                              mode_t& type);

// The system itself has just made (or removed) the entry name of hostDir.
// Caller holds StateLock, and held it from the lookup that led to the change.
void NoteEntryMadeLocked(const std::string& hostDir, const std::string& name, mode_t type);
void NoteEntryGoneLocked(const std::string& hostDir, const std::string& name);

// Drops every index (another system is chosen). Caller holds StateLock.
void ForgetDirIndexesLocked();

}  // namespace emu
