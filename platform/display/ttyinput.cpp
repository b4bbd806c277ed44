// The display's actions carried out through the window system's input calls.
#include "platform/display/tty.h"

namespace {

int Perform(const TtyAction& a) {
  switch (a.kind) {
    case TtyDoPress: return PmInputPress(a.hwnd);
    case TtyDoSelect: return PmInputSelect(a.hwnd, a.index, a.on);
    case TtyDoCursor: return PmInputCursor(a.hwnd, a.index);
    case TtyDoSetText: return PmInputSetText(a.hwnd, a.text.c_str());
    case TtyDoClose: return PmInputClose(a.hwnd);
    case TtyDoAnswer: return PmInputAnswer(a.hwnd, a.mbid);
    case TtyDoFocus: return PmInputFocus(a.hwnd);
    case TtyDoEscape: return PmInputEscape(a.hwnd);
    case TtyDoMove: return PmInputMove(a.hwnd, a.x, a.y);
  }
  return 0;
}

}  // namespace

// A refused action does not stop the ones after it. The result is 1 only if each call returned
// nonzero, so an empty list gives 1.
int TtyPerform(const std::vector<TtyAction>& actions) {
  int accepted = 1;
  for (const TtyAction& a : actions)
    if (!Perform(a)) accepted = 0;
  return accepted;
}
