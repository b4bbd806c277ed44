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
#define ERROR_NO_MORE_FILES 18
#define ERROR_NOT_READY 21
#define ERROR_WRITE_FAULT 29
#define ERROR_INVALID_PARAMETER 87
#define ERROR_INVALID_HANDLE 6
#define ERROR_BUFFER_OVERFLOW 111
#define ERROR_DISK_FULL 112
#define ERROR_INVALID_NAME 123
#define ERROR_INVALID_LEVEL 124
#define ERROR_SEM_OWNER_DIED 105
#define ERROR_NOT_OWNER 288
#define ERROR_TOO_MANY_HANDLES 290
#define ERROR_TIMEOUT 640
#define ERROR_FILENAME_EXCED_RANGE 206

// DosQuerySysInfo indexes (1-based)
#define QSV_MAX_PATH_LENGTH 1
#define QSV_BOOT_DRIVE 5
#define QSV_FOREGROUND_PROCESS 25
#define QSV_NUMPROCESSORS 26  // as a multiprocessor system reports it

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
// The system's code pages, the one in use first, into codePages (size
// bytes); *count: the bytes given (0 on a system that keeps names as bytes).
APIRET DosQueryCp(ULONG size, ULONG* codePages, ULONG* count);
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

// Directory searches. A name pattern ('*' any run of characters, '?' one,
// letter case ignored) in a directory; attributes say which entries besides
// plain files are wanted. The emulated file systems list no "." and ".."
// entries, and give no dates.
typedef ULONG HDIR;
#define HDIR_CREATE ((HDIR)0xFFFFFFFF)
#define FIL_STANDARD 1
#define FILE_NORMAL 0x0000
#define FILE_READONLY 0x0001
#define FILE_HIDDEN 0x0002
#define FILE_SYSTEM 0x0004
#define FILE_DIRECTORY 0x0010
#define FILE_ARCHIVED 0x0020
#define CCHMAXPATHCOMP 256

typedef struct _FILEFINDBUF3 {
  ULONG oNextEntryOffset;
  USHORT fdateCreation, ftimeCreation;
  USHORT fdateLastAccess, ftimeLastAccess;
  USHORT fdateLastWrite, ftimeLastWrite;
  ULONG cbFile;
  ULONG cbFileAlloc;
  ULONG attrFile;
  BYTE cchName;
  CHAR achName[CCHMAXPATHCOMP];
} FILEFINDBUF3;

// Starts a search (*hdir HDIR_CREATE) and gives its first entries, up to
// *count of them (one FILEFINDBUF3 each); *count becomes how many were
// given. ERROR_NO_MORE_FILES when nothing matches.
APIRET DosFindFirst(PCSZ searched, HDIR* hdir, ULONG attributes, PVOID buffer, ULONG size, ULONG* count,
                    ULONG level);
APIRET DosFindNext(HDIR hdir, PVOID buffer, ULONG size, ULONG* count);
APIRET DosFindClose(HDIR hdir);

// Named mutex semaphores ("\\SEM32\\NAME"), shared by every process that
// uses the same system. Creating one that exists opens it. Ownership
// belongs to the handle. A semaphore whose owner ends without releasing it
// is freed by the kernel; the next request is granted with
// ERROR_SEM_OWNER_DIED, so that its new owner can mend what was left half
// done. DosRequestMutexSem waits up to timeout milliseconds
// (SEM_IMMEDIATE_RETURN: not at all) and gives ERROR_TIMEOUT when the
// semaphore stays owned.
typedef LHANDLE HMTX;
#define DC_SEM_SHARED 0x01
#define SEM_IMMEDIATE_RETURN 0UL
#define SEM_INDEFINITE_WAIT 0xFFFFFFFFUL
APIRET DosCreateMutexSem(PCSZ name, HMTX* handle, ULONG attributes, BOOL owned);
APIRET DosRequestMutexSem(HMTX handle, ULONG timeout);
APIRET DosReleaseMutexSem(HMTX handle);
APIRET DosCloseMutexSem(HMTX handle);
