// A program that links the X libraries has them from its start.
#include "platform/gui/guidisplay.h"

int GuiLoadXLibraries(void) { return 1; }
