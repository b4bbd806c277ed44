// Controls of the emulated system itself, for the tools and the tests (the
// installer never calls these).
//
// A system is a host directory SYSTEM:
//   SYSTEM/system.conf     "boot=C": the boot drive
//   SYSTEM/drives/c ...    one directory, or link to a host directory, a drive
//   SYSTEM/objects.txt     the desktop objects, one a line (see EmuListObjects)
#pragma once

#include <cstdio>

// The system directory: TARVEN_SYSTEM, or $XDG_DATA_HOME/tarven/system, or
// ~/.local/share/tarven/system.
const char* EmuSystemDir(void);

// Points this process at another system directory (nullptr: the default
// above, read afresh) and forgets drive mappings, the current drive and the
// current directories. For tests and tools; the system is made on first use.
int EmuUseSystem(const char* dir);

// Makes a fresh system in dir (nullptr: EmuSystemDir()) with its boot drive:
// \OS2\INSTALL and a small CONFIG.SYS. What exists already is kept; the boot
// drive setting is written. 1 on success; 0 also for a directory that holds
// other things (EmuDirHoldsOtherThings).
int EmuInitSystem(const char* dir, char bootDrive);

// The same with the code page the system names its files in (one of the
// known OS/2 code pages); EmuInitSystem gives the default, 850. A system
// that has a code page keeps it.
int EmuInitSystemInCodePage(const char* dir, char bootDrive, unsigned codePage);

// 1 when dir holds no system (no system.conf) but entries that no system
// has, so is somebody else's directory and no system is made in it: anything
// but drives, objects.txt, sem32 and what writing them leaves for a moment.
// 0 for an empty or missing directory and for a system's.
int EmuDirHoldsOtherThings(const char* dir);

// Maps a drive letter to a host directory for this process only (not stored
// in the system); the tools use it to extract below a host directory.
// hostDir nullptr or "" removes the mapping. 1 on success.
int EmuMapDrive(char letter, const char* hostDir);

// Names the drives' files in codePage for the rest of the process, whatever
// the system's (NoCodePage: bytes as they are), as a tool that maps drives
// of its own and extracts an archive names the host's files in UTF-8 from
// the archive's code page. SystemsNameCodePage goes back to the system's.
#define SystemsNameCodePage 0xFFFFFFFFu
void EmuUseNameCodePage(unsigned codePage);

// The host directory that stands for a drive (mapping or SYSTEM/drives/x).
// 1 when the drive exists and the name fits.
int EmuDriveHostDir(char letter, char* hostDir, unsigned size);

// Resolves an OS/2 path to the host path it stands for, confined to its
// drive. 1 on success.
int EmuHostPath(const char* os2Path, char* hostPath, unsigned size);

// Whether the system hears of what the host changes in the directories it
// has looked into, where the host can tell (on, the default), or compares
// each directory's status before trusting what it learnt of it (off; always
// so on file systems that other machines can change). Either way the names
// found are the same; off costs a status call for each level of every path.
// What was learnt so far is forgotten.
void EmuWatchHostChanges(int on);

// Prints one line per desktop object of the system: class, title, setup
// string, location and object id, separated by tabs (a tab or line end
// inside a field is written as \t, \n or \r; backslashes stand as they
// are). The number of objects, or -1 when the store cannot be read.
int EmuListObjects(FILE* out);

// ---- Faults, for the suite --------------------------------------------------------
// The kinds of call a fault plan counts: opening a stream, a write of a
// stream's buffered bytes to its file, a flush to the disk (RtCommit, or a
// whole drive's RtSyncDrive), the close of a stream, DosMove, DosCopy, a
// deletion (DosDelete, DosDeleteDir) and DosCreateDir. Only calls on the emulated drives count, and only those
// that get as far as asking the host (a deletion of a missing name does not).
enum EmuCallKind {
  EmuCallOpen,
  EmuCallWrite,
  EmuCallFlush,
  EmuCallClose,
  EmuCallMove,
  EmuCallCopy,
  EmuCallDelete,
  EmuCallMakeDir,
  EmuCallKinds
};

// Makes the nth call of a kind from now on (1: the next one) fail with the
// errno value error, or, with error 0, ends the process there as a kill
// would: nothing buffered is flushed and the call is not made. Counting
// starts afresh; n 0 removes the plan. One plan at a time, for the whole
// process. A process started with TARVEN_FAULT=KIND:N:ERROR (KIND one of
// open, write, flush, close, move, copy, delete, mkdir; ERROR one of
// ENOSPC, EIO, EACCES, kill) begins with that plan. When the fault is made
// the transcript gets the line "fault KIND N ERROR".
void EmuFailCall(EmuCallKind kind, unsigned n, int error);

// The calls of a kind counted since the plan was set.
unsigned EmuCallCount(EmuCallKind kind);

// ---- Power cuts, for the suite ----------------------------------------------------
// The forms of disk a power cut may leave: everything that was not synced
// lost (names and data as last synced); the names as they stand but the
// data not synced lost (such files empty, or with their old contents); or
// everything kept.
enum EmuPowerCutForm { EmuCutKeepsNothingUnsynced, EmuCutKeepsUnsyncedNames, EmuCutKeepsEverything };

// From now on, remembers what is synced (everything in the system directory
// counts as synced now) and ends the process at the nth call that a fault
// plan counts (of any kind, from now on; 1: the next one) as a power cut of
// that form would: the system's files are left as the cut leaves them and
// the process ends as a kill does, before the call is made. n 0 removes the
// plan. A process started with TARVEN_POWERCUT=N:FORM (FORM one of lost,
// empty, kept) and TARVEN_SYSTEM begins with that plan. When the cut is made the transcript
// gets a line that begins "powercut N FORM".
void EmuPowerCutAt(unsigned n, int form);

// The calls counted since the power cut was planned.
unsigned EmuPowerCutCalls(void);
