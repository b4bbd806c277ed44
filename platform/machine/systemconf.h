// The files of an emulated system's directory:
//   SYSTEM/system.conf     settings of the system, "key=value" lines
//   SYSTEM/drives/LETTER   one directory (or link to a host directory) a drive
//   SYSTEM/objects.txt     the desktop objects (platform/wps/objectstore.h)
//   SYSTEM/sem32/NAME      the named semaphores (platform/dos/mutexsem.cpp)
#pragma once


namespace emu {

inline constexpr const char* SystemConfName = "system.conf";
inline constexpr const char* BootKey = "boot=";
// The code page of the system's names and texts; a system made before it
// was kept has none and keeps names as the bytes they are.
inline constexpr const char* CodePageKey = "codepage=";
inline constexpr const char* DrivesDirName = "drives";
inline constexpr const char* ObjectsFileName = "objects.txt";
inline constexpr const char* SemaphoresDirName = "sem32";

}  // namespace emu
