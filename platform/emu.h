// Controls of the emulated system itself, for the tools and the tests (the
// installer never calls these).
#pragma once

// The system directory: TARVEN_SYSTEM, or $XDG_DATA_HOME/tarven/system, or
// ~/.local/share/tarven/system.
const char* EmuSystemDir(void);

// Makes a fresh system in dir (nullptr: EmuSystemDir()) with its boot drive:
// \OS2\INSTALL and a small CONFIG.SYS. 1 on success.
int EmuInitSystem(const char* dir, char bootDrive);

// Makes the system's default one when EmuSystemDir() names no system yet.
int EmuEnsureSystem(void);

// Maps a drive letter to a host directory for this process only (not stored
// in the system); the tools use it to extract below a host directory.
int EmuMapDrive(char letter, const char* hostDir);

// Resolves an OS/2 path to the host path it stands for, confined to its
// drive. 1 on success.
int EmuHostPath(const char* os2Path, char* hostPath, unsigned size);
