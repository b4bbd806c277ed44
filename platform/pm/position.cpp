// Window positions, sizes and z-order. A window is told of a change with
// WM_WINDOWPOSCHANGED only when something did change: two windows that place
// each other on every change (the wizard and its splash) come to rest.
#include <algorithm>

#include "platform/pm/state.h"

namespace {

SWP PositionOf(PmWindow* w) {
  SWP swp{};
  swp.hwnd = w->hwnd;
  swp.x = w->x;
  swp.y = w->y;
  swp.cx = w->cx;
  swp.cy = w->cy;
  auto& z = Pm().zorder;
  auto it = std::find(z.begin(), z.end(), w->hwnd);
  swp.hwndInsertBehind = (it == z.end() || it == z.begin()) ? HWND_BOTTOM : *(it - 1);
  return swp;
}

// Puts a top-level window directly behind another, on top, or at the bottom.
void PlaceInZOrder(HWND hwnd, HWND behind) {
  auto& z = Pm().zorder;
  if (std::find(z.begin(), z.end(), hwnd) == z.end()) return;
  if (behind != HWND_TOP && behind != HWND_BOTTOM &&
      (behind == hwnd || std::find(z.begin(), z.end(), behind) == z.end()))
    return;
  z.erase(std::remove(z.begin(), z.end(), hwnd), z.end());
  if (behind == HWND_TOP) z.push_back(hwnd);
  else if (behind == HWND_BOTTOM) z.insert(z.begin(), hwnd);
  else z.insert(std::find(z.begin(), z.end(), behind), hwnd);
}

bool SameSwp(const SWP& a, const SWP& b) {
  return a.x == b.x && a.y == b.y && a.cx == b.cx && a.cy == b.cy && a.hwndInsertBehind == b.hwndInsertBehind;
}

}  // namespace

BOOL WinQueryWindowPos(HWND hwnd, PSWP swp) {
  if (!PmThreadQueue() || !swp) return FALSE;
  std::lock_guard<std::mutex> hold(Pm().lock);
  PmWindow* w = PmFind(hwnd);
  if (!w) return FALSE;
  *swp = PositionOf(w);
  return TRUE;
}

BOOL WinSetWindowPos(HWND hwnd, HWND behind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
  if (!PmThreadQueue()) return FALSE;
  SWP change[2];  // new, old: what WM_WINDOWPOSCHANGED carries in mp1
  {
    std::lock_guard<std::mutex> hold(Pm().lock);
    PmWindow* w = PmFind(hwnd);
    if (!w) return FALSE;
    change[1] = PositionOf(w);
    if (fl & SWP_MOVE) {
      w->x = x;
      w->y = y;
    }
    if ((fl & SWP_SIZE) && cx >= 0 && cy >= 0) {
      w->cx = cx;
      w->cy = cy;
    }
    if (fl & (SWP_MOVE | SWP_SIZE)) PmKeepOnDesktopLocked(w);
    if (fl & SWP_ZORDER) PlaceInZOrder(hwnd, behind);
    if (fl & SWP_SHOW) w->visible = true;
    if (fl & SWP_HIDE) w->visible = false;
    change[0] = PositionOf(w);
    change[0].fl = fl;
    if (SameSwp(change[0], change[1]) && !(fl & (SWP_SHOW | SWP_HIDE))) return TRUE;
  }
  PmChanged();
  WinSendMsg(hwnd, WM_WINDOWPOSCHANGED, MPFROMP(change), MPVOID);
  return TRUE;
}
