// The desktop's size, which a display may set to its screen's, and keeping
// top-level windows on it.
#include <algorithm>
#include <atomic>

#include "platform/pm/state.h"

namespace {

std::atomic<LONG> DesktopCx{PM_DESKTOP_CX};
std::atomic<LONG> DesktopCy{PM_DESKTOP_CY};

// A place for a side of length size on a desktop side of length room: where
// it is when it fits, else moved in; larger than the room, at its start
// (low) or with its far end at the room's end (high: a window's top edge,
// which carries its title bar, stays on the desktop).
LONG Inside(LONG at, LONG size, LONG room, bool keepHigh) {
  if (size > room) return keepHigh ? room - size : 0;
  return std::clamp<LONG>(at, 0, room - size);
}

}  // namespace

void PmSetDesktopSize(LONG cx, LONG cy) {
  if (cx <= 0 || cy <= 0) return;
  DesktopCx = cx;
  DesktopCy = cy;
}

void PmDesktopSize(LONG* cx, LONG* cy) {
  *cx = DesktopCx.load();
  *cy = DesktopCy.load();
}

void PmKeepOnDesktopLocked(PmWindow* w) {
  if (!w || w->parent != HWND_DESKTOP) return;
  w->x = Inside(w->x, w->cx, DesktopCx.load(), false);
  w->y = Inside(w->y, w->cy, DesktopCy.load(), true);
}
