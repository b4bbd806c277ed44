// The power cut as the platform's own calls see it (the control is
// EmuPowerCutAt in platform/emu.h).
#pragma once

#include <string>

#include "platform/emu.h"

namespace emu {

// 1 while a power cut is planned: streams are then counted, as under a
// fault plan.
int PowerCutPlanned(void);

// Counts one call of the fault plan's kinds; at the planned one, leaves the
// system's files as the cut would and ends the process as a kill does.
void PowerCutAt(EmuCallKind kind);

// What the system put on the disk: the data of the file under fd, or every
// name and file below the host directory root.
void NoteFileSynced(int fd);
void NoteTreeSynced(const std::string& root);

}  // namespace emu
