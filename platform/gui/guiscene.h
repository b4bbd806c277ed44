// The toolkit's picture of the desktop, kept in step with the window
// system's snapshots. Runs on the display's toolkit thread only.
#pragma once

#include "platform/os2types.h"

// Takes a snapshot and makes, moves, restacks, updates and removes the
// toolkit windows to match it.
void GuiRefreshScene(void);

// The toolkit raised a window of its own accord (one that takes the focus
// is raised where no window manager runs): the stacking is put back at the
// next refresh.
void GuiSceneRestack(void);

// Removes every window (the display is closing).
void GuiClearScene(void);

// The X window that shows a top-level window of the window system, 0 while
// there is none. Safe from any thread.
unsigned long GuiSceneXid(HWND window);
