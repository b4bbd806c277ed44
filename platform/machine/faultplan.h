// The fault plan as the platform's own calls see it (the control is
// EmuFailCall in platform/emu.h).
#pragma once

#include "platform/emu.h"

namespace emu {

// Counts one call of a kind. 0 when the call is to be made; the errno value
// it is to fail with otherwise. Does not return when the plan ends the
// process at this call.
int FaultAt(EmuCallKind kind);

// 1 while a plan is set: streams are then opened so that their writes and
// closes pass through FaultAt.
int FaultPlanSet(void);

}  // namespace emu
