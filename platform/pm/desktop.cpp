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

// With the lock held: the windows a smaller desktop leaves outside go
// inside. A shown window is moved on its own thread, as a person's move
// would be, so that its dialog is told (the wizard takes its splash along);
// a hidden one is only put there.
void MoveWindowsInsideLocked(void) {
  for (HWND hwnd : Pm().zorder) {
    PmWindow* w = PmFind(hwnd);
    if (!w) continue;
    LONG x = Inside(w->x, w->cx, DesktopCx.load(), false), y = Inside(w->y, w->cy, DesktopCy.load(), true);
    if (x == w->x && y == w->y) continue;
    if (!w->visible) {
      w->x = x;
      w->y = y;
      continue;
    }
    PmQueued move;
    move.hwnd = hwnd;
    move.input = true;
    move.kind = InputMove;
    move.x = x;
    move.y = y;
    w->queue->posted.push_back(move);
    PmWakeLocked(w->queue);
  }
}

}  // namespace

void PmSetDesktopSize(LONG cx, LONG cy) {
  if (cx <= 0 || cy <= 0) return;
  std::lock_guard<std::mutex> hold(Pm().lock);
  DesktopCx = cx;
  DesktopCy = cy;
  MoveWindowsInsideLocked();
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
