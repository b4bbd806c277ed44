// The installer's shared words and records: what the wizard, the worker and
// the extraction engine read and write between them.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>

#include "platform/os2types.h"

// ---- Settings (filled once at start-up) -------------------------------------------
#define MaxPackages 20

struct InstallSettingsRecord {
  // Texts are never null: a field the record does not reach is "".
  char* ProductName;          // field 0
  char* ProductVersion;       // 1
  char* InstallerTitle;       // 2
  char* DefaultInstallPath;   // 3
  char* FolderObjects;        // 4
  char* ProgramObjects;       // 5
  char* ShadowObjects;        // 6
  char* ConfigSetVariables;   // 7
  char* ConfigPathVariables;  // 8
  int32_t SplashWidth;        // 9
  int32_t SplashHeight;       // 10
  int32_t PackageCount;       // 11
  char* PackageNames[MaxPackages];  // 12 and on
};
extern InstallSettingsRecord InstallSettings;

// ---- Program-wide state ------------------------------------------------------------
#define InstallPathSize 400
extern char InstallPath[InstallPathSize];
extern FILE* SelfFile;

enum { StateIdle = 0, StateRunning = 1, StateAborted = 2, StateDone = 3 };
// ReasonDamaged: the installer's own data is damaged (a CRC error, an
// archive that cannot be read); ReasonInstallerDamaged: the check of the
// whole file found it so before anything was written; ReasonError:
// anything else that failed.
enum { ReasonNone = 0, ReasonError = 1, ReasonUserAbort = 2, ReasonDamaged = 3, ReasonInstallerDamaged = 4 };
extern std::atomic<int> InstallState;
extern std::atomic<int> AbortReason;
extern std::atomic<int32_t> FilesDone;

extern std::atomic<HWND> WizardWindow;
extern std::atomic<HWND> SplashWindow;

extern int PackageSelected[MaxPackages];
extern int PackagesChosen;
extern int DriveChosen;

// The current package's archive (set by LocateArchive).
extern int32_t ArchiveStart;
extern int32_t ArchiveSize;
extern std::atomic<int32_t> ArchiveFileCount;  // the wizard's thread reads it for the progress bar

// Boot drive letter and the fixed system paths; the worker writes the boot
// drive's letter over their first character before anyone uses them.
extern char BootDrive;
extern char LogPath[];
extern char ConfigBackupPath[];
extern char ConfigSysPath[];

// The install log: one writer at a time (the worker and the engine, then
// the wizard's thread after the worker's final command).
extern FILE* LogFile;
extern int LogClosed;
