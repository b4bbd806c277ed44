// Hearing of every change the host makes to an indexed directory.
//
// The kernel queues a note of each entry made, removed or renamed in a
// watched directory as part of the call that does it, whoever calls, so
// once the queue has been read empty every change finished before that
// moment is known. An index kept by these notes needs no look at the
// directory's status before each use, which on a deep path is one status
// call a level. Where no watch can be had (no notification facility, its
// limits reached, a file system whose changes may come from another machine)
// the index falls back to comparing the directory's status.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace emu {

struct DirChange {
  int watch;         // the watch the change was seen by; -1 when notes were lost
  unsigned kind;     // what happened, as the kernel says it (IN_CREATE, ...)
  std::string name;  // the entry it happened to; empty: the directory itself
};

// A watch of hostDir, or -1 when its changes cannot be heard of. Watching
// a directory that is already watched (through another path, or a link)
// gives its watch again. madeInWatched: the directory was just made in a
// watched one, so it is on the same file system. Caller holds StateLock.
int WatchDirLocked(const std::string& hostDir, bool madeInWatched);

// How many directories one process should watch at once: the host's
// limit holds for all of a user's programs together, so the system takes a
// small share of it. Caller holds StateLock.
size_t DirWatchBudgetLocked();

// No more notes of this watch. Caller holds StateLock.
void UnwatchDirLocked(int watch);

// The changes noted since the last call, oldest first; appended to changes.
// Caller holds StateLock.
void TakeDirChangesLocked(std::vector<DirChange>& changes);

// Every watch ended (another system is chosen, or the process ends). The
// descriptor they came by stays open until the process ends, for the next
// watches: a process that closes a descriptor still watching waits for the
// kernel to take the watches down, up to tens of milliseconds, where
// watches removed one by one are taken down behind it. Notes of the ended
// watches may still be taken; they name watches no index holds. Caller holds
// StateLock.
void EndDirWatchesLocked();

// Whether this process made the descriptor the watches come by. A child
// forked from it shares the descriptor and its watches: ending them, or
// closing it behind its exit, is the parent's. No lock needed.
bool DirWatchesMadeHere();

// At the exit, once the watches have ended: the descriptor's last close is
// left to a child process that outlives this one. Any close of such a
// descriptor waits for the kernel to finish tearing down the watches that
// any process ended lately, which on a busy host is often 15 ms or more
// even with no watch of this process left. The child keeps nothing else
// open, and closes the descriptor and ends as soon as this process has
// gone; where it cannot be had, the exit closes the descriptor itself.
// Caller holds StateLock.
void CloseDirWatchesBehindExitLocked();

// The budget set for tests (BoundDirIndexes) instead of the host's share;
// 0 gives the share back. Caller holds StateLock.
void SetDirWatchBudgetLocked(size_t budget);

// Whether watches are asked for at all (EmuWatchHostChanges). Caller holds
// StateLock.
void AllowDirWatchesLocked(bool allowed);

}  // namespace emu
