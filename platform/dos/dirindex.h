// Finding a name in a host directory at a constant cost, whatever the
// directory's size.
//
// Each directory the emulated system looks into is read once into an index
// of its names, hashed without regard to letter case. The system's own
// creates, moves and deletes change the index at once. What anything else
// changes (another process, a user copying files into a drive) reaches the
// index in one of two ways. Where the host can watch the directory
// (dirwatch.h), the kernel's notes of each change are applied before every
// lookup, so the index needs no look at the disk. Elsewhere the index stands
// for the directory as long as the directory's own status (device, inode,
// modification and change times) is the one recorded with it, and the next
// lookup after any other change reads the directory afresh. A status taken
// within one tick of the directory's times is not trusted: a change later
// in the same tick leaves them as they were, so the next lookup reads the
// directory again.
#pragma once

#include <string>
#include <sys/stat.h>

namespace emu {

// The name under which hostDir holds an entry matching name (ignoring case),
// or "" when there is none. An exact match wins; among several case-variants
// the smallest name is taken, so the choice is stable. type receives the entry's file type (S_IFDIR, S_IFLNK, S_IFREG...) as
// lstat gives it: a link is a link. Caller holds StateLock.
// The host's changes are those taken by the last CatchUpDirIndexesLocked.
// watched: on entry, whether every directory above hostDir up to the drive
// is watched (true at the drive's directory); on return, whether hostDir is.
std::string LookUpEntryLocked(const std::string& hostDir, const std::string& name, mode_t& type, bool& watched);

// Brings the watched indexes up to what the host has changed so far: once
// before the lookups of each path, and before any watch is asked for. Caller
// holds StateLock.
void CatchUpDirIndexesLocked();

// The system itself has just made (or removed) the entry name of hostDir.
// Caller holds StateLock, and held it from the lookup that led to the change.
void NoteEntryMadeLocked(const std::string& hostDir, const std::string& name, mode_t type);
void NoteEntryGoneLocked(const std::string& hostDir, const std::string& name);

// Drops every index (another system is chosen). Caller holds StateLock.
void ForgetDirIndexesLocked();

// Whether the directory times the indexes compare are cut to whole seconds,
// as a file system with coarse times keeps them: changes within one second
// then show in no time at all. For tests; forgets every index. Takes
// StateLock.
void RoundDirTimesToSeconds(bool on);

// Bounds the indexes to so many directories and watches, as a long run on
// a host with a small allowance of watches meets them; 0 gives back the
// usual bound. Indexes already kept stay until a bound drops them. For
// tests; takes StateLock.
void BoundDirIndexes(size_t dirs, size_t watches);

}  // namespace emu
