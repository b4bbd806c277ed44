// Stand-ins for the display hooks while the window system's own are not
// linked. Weak, so the real ones take over as soon as they are there.
#include "platform/hooks.h"

__attribute__((weak)) void DisplayBeep(ULONG, ULONG) {}
__attribute__((weak)) void DisplayExit(int) {}
