// The current drive and the current directory of each drive. A directory is
// kept as names below the drive's root, in the case they have on disk.
#include "platform/dos/currentdir.h"

#include <cstdio>

#include "platform/dos.h"
#include "platform/dos/pathresolve.h"
#include "platform/machine/systemstate.h"

namespace {

struct CurrentDirs {
  int drive = 0;  // 0: not chosen yet, the boot drive
  std::vector<std::string> dirs[27];
};

// Never destroyed, like the rest of the emulator's state.
CurrentDirs& Current() {
  static CurrentDirs* current = new CurrentDirs;
  return *current;
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) text += (i ? "\\" : "") + names[i];
  return text;
}

}  // namespace

namespace emu {

int CurrentDriveLocked() {
  if (!Current().drive) Current().drive = BootDriveLocked();
  return Current().drive;
}

const std::vector<std::string>& CurrentDirLocked(int drive) {
  return Current().dirs[(drive >= 1 && drive <= 26) ? drive : 0];
}

void ResetCurrentDirsLocked() { Current() = CurrentDirs(); }

}  // namespace emu

APIRET DosSetDefaultDisk(ULONG drive) {
  std::lock_guard<emu::StateMutex> hold(emu::StateLock());
  if (drive < 1 || drive > 26 || emu::DriveRootLocked(static_cast<int>(drive)).empty())
    return ERROR_INVALID_DRIVE;
  Current().drive = static_cast<int>(drive);
  return NO_ERROR;
}

APIRET DosQueryCurrentDisk(ULONG* drive, ULONG* logicalMap) {
  if (!drive || !logicalMap) return ERROR_INVALID_PARAMETER;
  std::lock_guard<emu::StateMutex> hold(emu::StateLock());
  *drive = static_cast<ULONG>(emu::CurrentDriveLocked());
  *logicalMap = 0;
  for (int n = 1; n <= 26; ++n)
    if (!emu::DriveRootLocked(n).empty()) *logicalMap |= 1u << (n - 1);
  return NO_ERROR;
}

APIRET DosSetCurrentDir(PCSZ path) {
  std::lock_guard<emu::StateMutex> hold(emu::StateLock());
  emu::ResolvedPath resolved;
  if (APIRET rc = emu::ResolvePathLocked(path, resolved)) return rc;
  if (!resolved.isDir) return ERROR_PATH_NOT_FOUND;
  Current().dirs[resolved.drive] = resolved.names;
  return NO_ERROR;
}

// The directory without drive and leading '\' ("" at the root), as OS/2
// gives it; *length says how much room it needs when the buffer is short.
APIRET DosQueryCurrentDir(ULONG drive, PSZ buffer, ULONG* length) {
  if (!length) return ERROR_INVALID_PARAMETER;
  std::lock_guard<emu::StateMutex> hold(emu::StateLock());
  int number = drive ? static_cast<int>(drive) : emu::CurrentDriveLocked();
  if (number < 1 || number > 26 || emu::DriveRootLocked(number).empty()) return ERROR_INVALID_DRIVE;
  std::string text = JoinNames(Current().dirs[number]);
  if (!buffer || *length < text.size() + 1) {
    *length = static_cast<ULONG>(text.size() + 1);
    return ERROR_BUFFER_OVERFLOW;
  }
  snprintf(buffer, *length, "%s", text.c_str());
  return NO_ERROR;
}
