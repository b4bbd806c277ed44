// Calls between the platform's own parts (not part of the system's
// interface): the control program reaches the display through these.
#pragma once

#include "platform/os2types.h"

// A beep: the terminal bell in the text display, a transcript line always.
void DisplayBeep(ULONG frequency, ULONG duration);

// Called once just before the process ends (from any thread): writes the
// transcript's exit line and gives the terminal back.
void DisplayExit(int code);
