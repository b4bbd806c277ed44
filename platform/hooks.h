// Calls between the platform's own parts (not part of the system's
// interface): the control program reaches the display through these.
#pragma once

#include "platform/os2types.h"

// A beep: the terminal bell in the text display, a transcript line always.
void DisplayBeep(ULONG frequency, ULONG duration);

// Called once just before the process ends (from any thread): writes the
// transcript's exit line and gives the terminal back.
void DisplayExit(int code);

// A thread started by the runtime counts as busy from the moment it is asked
// for until it has a message queue or has ended, so that a display waiting
// for every thread to rest does not act in the gap before the new thread's
// queue exists. The starting thread calls PmThreadStarting; the new thread
// calls PmThreadAdopt first thing and PmThreadSettled when it ends
// (WinCreateMsgQueue settles it too). Settling twice is harmless.
void PmThreadStarting(void);
void PmThreadAdopt(void);
void PmThreadSettled(void);
