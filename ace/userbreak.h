// The interrupt signal (Ctrl+C). The handler only records it; the engine
// acts on it from its own thread at its next look.
#pragma once

#include <atomic>

extern std::atomic<int> UserBreakPending;

void InstallUserBreakHandler(void);
// 1 when an interrupt arrived since the last call: the TakeUserBreak of a
// host whose user breaks with Ctrl+C.
int TakeInterrupt(void);
