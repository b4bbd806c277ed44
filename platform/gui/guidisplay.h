// The graphical display (TARVEN_DISPLAY=gui): every window of the emulated
// desktop as a window of the X display, drawn with FLTK on a thread of its
// own. It registers itself when its objects are linked into a program.
#pragma once

#include "platform/display/display.h"

// The display's operations, as registered under the name "gui".
const DisplayOps* GuiDisplayOps(void);

// The X window that shows a top-level window, 0 while it is not shown.
// For tests and tools that look at the screen.
unsigned long GuiWindowXid(HWND window);

// Counts up after every refresh from a snapshot, once the X server has the
// result; a test waits for it to pass a value read before its change.
unsigned long GuiRefreshCount(void);

// 1 when the X libraries can be called. The installer stub loads them on
// the first call (platform/gui/ondemand); a program that links them has
// them at once.
int GuiLoadXLibraries(void);
