// Message boxes: a top-level window of its own kind that blocks its thread
// (which goes on handling messages) until a display answers it.
#include <algorithm>

#include "platform/display/transcript.h"
#include "platform/pm/state.h"

namespace {

// Fixed pixel sizes per character and per line; the text is not measured in a font.
const LONG CharWidth = 7, LineHeight = 16;

// Large enough for the text's longest line and its lines, centred.
void SizeBox(PmWindow* box) {
  // lines starts at 1 because a text without a line break still fills one line. "ab\ncdef" gives 2
  // lines and longest 4: 4 * 7 + 80 = 108 is raised to 240 wide, and 2 * 16 + 90 = 122 high, on a
  // desktop with room.
  LONG longest = 0, lines = 1, current = 0;
  for (char c : box->text) {
    if (c == '\n') {
      ++lines;
      current = 0;
    } else {
      longest = std::max(longest, ++current);
    }
  }
  LONG desktopCx = 0, desktopCy = 0;
  PmDesktopSize(&desktopCx, &desktopCy);
  // The lower bound is itself held to the desktop, since std::clamp needs its low end not above
  // its high end. The box therefore never exceeds the desktop and the centring below cannot go
  // negative.
  box->cx = std::clamp<LONG>(longest * CharWidth + 80, std::min<LONG>(240, desktopCx), desktopCx);
  box->cy = std::clamp<LONG>(lines * LineHeight + 90, std::min<LONG>(120, desktopCy), desktopCy);
  box->x = (desktopCx - box->cx) / 2;
  box->y = (desktopCy - box->cy) / 2;
}

// Needs the lock. Unlike a dialog, the box is visible from the start, as no procedure has to
// prepare it first.
PmWindow* CreateBox(PmQueue* q, HWND owner, PCSZ text, PCSZ caption, ULONG id, ULONG style) {
  auto w = std::make_unique<PmWindow>();
  PmWindow* box = w.get();
  box->hwnd = Pm().nextHandle++;
  box->parent = HWND_DESKTOP;
  box->owner = owner;
  box->queue = q;
  box->kind = PmKindMessageBox;
  box->id = id;
  box->text = text ? text : "";
  box->caption = caption ? caption : "";
  box->mbStyle = style;
  box->visible = true;
  // Must follow the text, from which the size is worked out.
  SizeBox(box);
  Pm().windows[box->hwnd] = std::move(w);
  Pm().zorder.push_back(box->hwnd);
  return box;
}

}  // namespace

ULONG WinMessageBox(HWND parent, HWND owner, PCSZ text, PCSZ caption, ULONG id, ULONG style) {
  PmQueue* q = PmThreadQueue();
  if (!q) return MBID_ERROR;
  PmWindow* box;
  {
    std::lock_guard<std::mutex> hold(Pm().lock);
    box = CreateBox(q, owner, text, caption, id, style);
  }
  std::string shown = TranscriptText(text, true);
  TranscriptLine("msgbox-open 0x%04lx \"%s\" \"%s\"", static_cast<unsigned long>(style),
                 TranscriptText(caption, true).c_str(), shown.c_str());
  PmChanged();
  ++q->modal;
  // Posted messages and input are handled here too, so the thread's other windows stay alive while
  // the box is up.
  PmPumpUntil(q, &box->ended, false);
  --q->modal;
  ULONG answer;
  {
    std::lock_guard<std::mutex> hold(Pm().lock);
    // Copied out first, because the answer goes away with the box.
    answer = box->result;
    PmDestroyLocked(box->hwnd);
  }
  TranscriptLine("msgbox 0x%04lx \"%s\" -> %lu", static_cast<unsigned long>(style), shown.c_str(),
                 static_cast<unsigned long>(answer));
  PmChanged();
  return answer;
}
