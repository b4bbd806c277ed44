// The interrupt signal (Ctrl+C). The handler only records it; the engine
// acts on it from its own thread at its next look.
#pragma once

#include <atomic>

extern std::atomic<int> UserBreakPending;

void InstallUserBreakHandler(void);
