// The control program: drives, directories, system values, beeps.
// Paths are OS/2 paths: a drive letter and colon, '\' or '/' as separator,
// any letter case; relative paths resolve against the current drive and its
// current directory.
#pragma once

#include "platform/os2types.h"

#define NO_ERROR 0
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_DRIVE 15
#define ERROR_CURRENT_DIRECTORY 16
#define ERROR_NOT_SAME_DEVICE 17
#define ERROR_NOT_READY 21
#define ERROR_WRITE_FAULT 29
#define ERROR_INVALID_PARAMETER 87
#define ERROR_BUFFER_OVERFLOW 111
#define ERROR_DISK_FULL 112
#define ERROR_INVALID_NAME 123
#define ERROR_INVALID_LEVEL 124
#define ERROR_FILENAME_EXCED_RANGE 206

// DosQuerySysInfo indexes (1-based)
#define QSV_MAX_PATH_LENGTH 1
#define QSV_BOOT_DRIVE 5
#define QSV_FOREGROUND_PROCESS 25

#define FSIL_ALLOC 1

// DosCopy options
#define DCPY_EXISTING 0x0001  // replace a target that exists
#define FERR_DISABLEHARDERR 0
#define FERR_ENABLEHARDERR 1

typedef struct _FSALLOCATE {
  ULONG idFileSystem;
  ULONG cSectorUnit;
  ULONG cUnit;
  ULONG cUnitAvail;
  USHORT cbSector;
} FSALLOCATE;

typedef struct _EAOP2 EAOP2, *PEAOP2;

APIRET DosBeep(ULONG frequency, ULONG duration);
APIRET DosQuerySysInfo(ULONG first, ULONG last, PVOID buffer, ULONG size);
APIRET DosCreateDir(PCSZ path, PEAOP2 eas);
APIRET DosDeleteDir(PCSZ path);
APIRET DosSetDefaultDisk(ULONG drive);
APIRET DosQueryCurrentDisk(ULONG* drive, ULONG* logicalMap);
APIRET DosSetCurrentDir(PCSZ path);
APIRET DosQueryCurrentDir(ULONG drive, PSZ buffer, ULONG* length);
APIRET DosQueryFSInfo(ULONG drive, ULONG level, PVOID buffer, ULONG size);
APIRET DosError(ULONG flags);
APIRET DosMove(PCSZ oldName, PCSZ newName);
APIRET DosDelete(PCSZ name);
// Copies a file; with DCPY_EXISTING an existing target is replaced, and a
// reader of the target sees the old or the new contents, never a part.
APIRET DosCopy(PCSZ source, PCSZ target, ULONG options);
