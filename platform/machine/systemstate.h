// The process's view of the emulated system: which system directory it uses,
// the boot drive recorded there, and where each drive lives on the host.
// Shared by the control program, the runtime and the Workplace Shell.
#pragma once

#include <mutex>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace emu {

// One lock guards every piece of process-wide emulator state (system
// directory, drive mappings, current drive and directories, object store).
// It counts how often it was taken: a look kept from one taking to the next
// (KeepResolutionLocked) knows that no call of any thread came in between.
struct StateMutex {
  std::mutex mutex;
  unsigned long takings = 0;  // guarded by mutex
  void lock() {
    mutex.lock();
    ++takings;
  }
  void unlock() { mutex.unlock(); }
};
StateMutex& StateLock();

// How often StateLock has been taken, this taking included. Caller holds
// StateLock.
unsigned long StateLockTakingsLocked();

// The system directory in use (absolute host path). Caller holds StateLock.
const std::string& SystemDirLocked();

// Makes the system in use when it does not exist yet. Caller holds StateLock.
int EnsureSystemLocked();

// The boot drive's number, 1 = A. Makes the system first when needed.
// Caller holds StateLock.
int BootDriveLocked();

// The host directory that stands for a drive (1 = A): a process-local
// mapping first, else SYSTEM/drives/LETTER. "" when the drive does not exist.
// Caller holds StateLock.
std::string DriveRootLocked(int drive);

// The drive's directory as a canonical host path (links resolved): NO_ERROR,
// ERROR_INVALID_DRIVE when there is no such drive, ERROR_NOT_READY when its
// directory is missing. Caller holds StateLock.
unsigned DriveDirLocked(int drive, std::string& canonical);

// Forgets the process-local drive mappings. Caller holds StateLock.
void ClearDriveMappingsLocked();

// DriveDirLocked keeps what it found while the host's notes can tell of its
// change. These forget it: every kept directory, and those a change may have
// moved (a drive's entry, a directory itself gone or moved, notes lost).
// Caller holds StateLock.
void ForgetDriveDirsLocked();

// The term in which DriveDirLocked keeps the drive's directory, 0 when it
// keeps none (a directory the host's notes cannot watch is looked at each
// time). Caller holds StateLock. DriveKeptTermLasts: the term is the
// current one, no lock needed.
unsigned long DriveKeptTermLocked(int drive);
bool DriveKeptTermLasts(unsigned long term);
struct DirChange;
void NoteChangesForDrivesLocked(const std::vector<DirChange>& changes);

// Forgets the current drive and directories. Caller holds StateLock.
void ResetCurrentDirsLocked();

// Reads the boot drive recorded in a system directory; 0 when there is none.
int ReadBootDrive(const std::string& systemDir);

// The code page the system in use names its files in (NoCodePage for a
// system that records none), read once a system. Caller holds StateLock.
unsigned SystemCodePageLocked();

// Drive letters and numbers. 0 for anything that is not a letter A-Z.
int DriveNumberOf(char letter);
inline char DriveLetterOf(int drive) { return static_cast<char>('A' + drive - 1); }

}  // namespace emu
