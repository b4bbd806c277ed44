// The process's current drive and the current directory of every drive.
#pragma once

#include <string>
#include <vector>

namespace emu {

// The current drive, 1 = A; the boot drive until one is set. Caller holds
// StateLock.
int CurrentDriveLocked();

// The current directory of a drive as names below its root ("" list: the
// root). Caller holds StateLock.
const std::vector<std::string>& CurrentDirLocked(int drive);

}  // namespace emu
