// The runtime library over OS/2 paths. Streams are the C library's buffered
// FILE streams, so fread, fwrite, fseek, ftell, feof, ferror and fclose work
// on them unchanged; only what takes a path goes through here.
#pragma once

#include <cstdio>

// fopen on an OS/2 path; modes "rb", "ab", "wb" (and "r+b"). nullptr on
// failure, with errno set. The running program's own file name (argv[0] as
// the start-up passes it) also opens, read-only.
FILE* RtOpen(const char* path, const char* mode);
// Writes what the stream buffers to its file and has the system put the
// file's data on the disk, so that a file that replaces another one is
// complete when it does: 0 on success, -1 with errno set.
int RtCommit(FILE* file);
// Has the system put on the disk everything written to the drive of path
// (an OS/2 path): the data of its files, and the names made, renamed and
// deleted in its directories; it counts as a flush to the disk for the
// fault plan. For a step that relies on many earlier writes: one call for
// the whole drive. 0 on success, -1 with errno set.
int RtSyncDrive(const char* path);
// Starts syncing the drive of path over and over on a thread of its own,
// while many files are written to it, so that the RtSyncDrive that a later
// step waits for finds little left to write; that RtSyncDrive (of any
// drive), or the next RtSyncAhead, ends it. One drive at a time. 0 when
// started, -1 with errno set.
int RtSyncAhead(const char* path);
// Ends the syncing ahead, if any, without a sync of its own: once the files
// are written, so that it does not go on while the user is asked things.
void RtStopSyncAhead(void);
// fseek(file, count, SEEK_CUR), without a system call where the place is
// among the bytes the stream has read ahead: 0 on success, -1 as fseek.
int RtSkipAhead(FILE* file, long count);
// Sets the length of the file under a writing stream (as DosSetFileSize
// does), after writing what the stream buffers: 0 on success, -1 with
// errno.
int RtSetSize(FILE* file, long size);
int RtRemove(const char* path);       // delete a file: 0 on success
int RtRmdir(const char* path);        // remove an empty directory: 0 on success
int RtMkdir(const char* path);        // make a directory: 0 on success
int RtExists(const char* path);       // 1 when a file or directory of that name exists
int RtIsDir(const char* path);        // 1 when it is a directory
// All that at one look: RtPathExists, RtPathIsDir, and RtPathParentIsDir
// when everything above the entry is an existing directory (so an entry of
// that name can be made at once); 0 for a path that is refused.
enum { RtPathExists = 1, RtPathIsDir = 2, RtPathParentIsDir = 4 };
int RtPathState(const char* path);

// A thread beside the caller, running entry() with a stack of at least
// stackSize bytes. Returns a thread id, or -1. Threads are never waited for.
int RtBeginThread(void (*entry)(void*), unsigned stackSize, void* arg);

// Ends the process from any thread, flushing and closing every open stream.
[[noreturn]] void RtExit(int code);

// The full name of the running program's own file, as the system gives it.
const char* RtProgramName(void);

// The running process's id, as the system numbers its processes.
unsigned long RtProcessId(void);
