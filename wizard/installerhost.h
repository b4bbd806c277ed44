// The engine's surroundings in the installer.
#pragma once

#include "ace/enginehost.h"

#include <cstdint>

extern const EngineHost InstallerHost;

// The files this run has recorded as installed (their "<FileInst>" records
// are in the log): none means nothing of this run is there to delete.
extern int FilesRecorded;

// The engine reaches members far faster than the wizard can draw, and most
// members do not move the bar's arm. So the engine posts the wizard's
// WM_USER only when FilesDone has left the span the wizard last drew (from
// the count it drew up to the first count that moves the arm), and only
// while no such post waits in the wizard's queue.

// The wizard's thread, after drawing the arm for done: the post has been
// taken. 1 when FilesDone has meanwhile left the span, so that the wizard
// draws again itself (the engine may have found the post still waiting).
int ProgressDrawn(int32_t done, int32_t movesAt);

// A new package, with a member count of its own: its first member posts.
void ForgetProgressDrawn(void);
