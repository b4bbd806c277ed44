/*
 * Stands in for the window system so that display code can be tested without one. A test builds
 * windows with FakeFrame and FakeControl and shows them with FakeShowWindows, which replaces the
 * snapshot, notifies the display and waits for it to refresh. The display reads the snapshot
 * through PmQueryWindows, and what it sends back through the PmInput functions is queued until
 * FakeTakeInputs collects it. Focus is the exception: it goes into the snapshot and is not queued.
 */
#include "tests/gui/fakewindows.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "platform/gui/guidisplay.h"

namespace {

// Guards the snapshot, the queued inputs, the change count and the remembered focus. It is not
// recursive, so a function holding it must not call another that takes it.
std::mutex Lock;
std::condition_variable InputArrived;
std::vector<PmWindowInfo> Windows;
std::vector<FakeInput> Inputs;
unsigned long Changes = 0;
const DisplayOps* Registered = nullptr;

// Takes Lock itself, so callers must have released it; the inner blocks in PmInputSelect and
// PmInputCursor exist for that.
int Record(FakeInput input) {
  std::lock_guard<std::mutex> hold(Lock);
  Inputs.push_back(std::move(input));
  InputArrived.notify_all();
  return 1;
}

}  // namespace

void PmRegisterDisplay(const DisplayOps* ops) {
  // The first registration wins and later ones are ignored.
  if (!Registered) Registered = ops;
}
const DisplayOps* PmActiveDisplay(void) { return Registered; }

int PmQueryWindows(std::vector<PmWindowInfo>* out) {
  std::lock_guard<std::mutex> hold(Lock);
  *out = Windows;
  return static_cast<int>(out->size());
}
int PmAllThreadsIdle(void) { return 1; }
unsigned long PmChangeCount(void) {
  std::lock_guard<std::mutex> hold(Lock);
  return Changes;
}

int PmInputPress(HWND button) { return Record({"press", button, 0, 0, ""}); }
// A list's cursor and selection change in the snapshot at once, as the
// window system carries the input out, but the display is not told: it sees
// the change only when it looks, as between two keys typed quickly.
PmWindowInfo* ListOf(HWND list) {
  // The caller must hold Lock for as long as it uses the result, which points into Windows and
  // goes stale when a new scene is assigned.
  for (PmWindowInfo& w : Windows)
    if (w.hwnd == list && w.kind == PmKindList) return &w;
  return nullptr;
}

int PmInputSelect(HWND list, LONG index, int on) {
  {
    std::lock_guard<std::mutex> hold(Lock);
    PmWindowInfo* w = ListOf(list);
    // An unknown list or an index out of range leaves the snapshot alone, but the input is still
    // recorded below.
    if (w && index >= 0 && static_cast<size_t>(index) < w->selected.size()) {
      // A single-selection list drops its old choice first: selecting 2 when 0 was chosen leaves
      // only 2, while a multiple-selection list ends with both.
      if (!(w->style & LS_MULTIPLESEL)) w->selected.assign(w->selected.size(), false);
      w->selected[index] = on != 0;
    }
  }
  return Record({"select", list, index, on, ""});
}
int PmInputCursor(HWND list, LONG index) {
  {
    std::lock_guard<std::mutex> hold(Lock);
    if (PmWindowInfo* w = ListOf(list)) w->cursor = index;
  }
  return Record({"cursor", list, index, 0, ""});
}
int PmInputSetText(HWND entry, const char* text) { return Record({"text", entry, 0, 0, text}); }
int PmInputClose(HWND frame) { return Record({"close", frame, 0, 0, ""}); }
int PmInputAnswer(HWND box, ULONG mbid) { return Record({"answer", box, static_cast<long>(mbid), 0, ""}); }
// The focus is kept in the snapshot, as the window system keeps it, rather
// than taken as input: the display reports it whenever a control takes it.
std::map<HWND, HWND> FocusOf;  // dialog: the control the display last focused

void ApplyFocus(HWND dialog, HWND control) {
  // Needs Lock held. Only windows of this dialog change, so other dialogs keep their own focus.
  for (PmWindowInfo& w : Windows)
    if (w.parent == dialog) w.focus = w.hwnd == control;
}

int PmInputFocus(HWND control) {
  std::lock_guard<std::mutex> hold(Lock);
  HWND dialog = 0;
  for (const PmWindowInfo& w : Windows)
    if (w.hwnd == control) dialog = w.parent;
  // An unknown handle is refused before anything is remembered.
  if (!dialog) return 0;
  FocusOf[dialog] = control;
  ApplyFocus(dialog, control);
  return 1;
}
LONG DesktopCx = PM_DESKTOP_CX, DesktopCy = PM_DESKTOP_CY;
void PmSetDesktopSize(LONG cx, LONG cy) {
  DesktopCx = cx;
  DesktopCy = cy;
}
void PmDesktopSize(LONG* cx, LONG* cy) {
  *cx = DesktopCx;
  *cy = DesktopCy;
}

int PmInputMove(HWND window, LONG x, LONG y) { return Record({"move", window, x, y, ""}); }
int PmInputEscape(HWND window) { return Record({"escape", window, 0, 0, ""}); }

void FakeShowWindows(const std::vector<PmWindowInfo>& windows) {
  {
    std::lock_guard<std::mutex> hold(Lock);
    Windows = windows;
    // An empty scene ends the session, so a handle used again later does not inherit an old focus.
    if (windows.empty()) FocusOf.clear();
    // A scene shown again keeps the focus the display gave it.
    for (auto [dialog, control] : FocusOf) ApplyFocus(dialog, control);
    ++Changes;
  }
  // The count is read before the notification; read afterwards, a refresh that had already
  // finished would be missed and the loop would run its full 10 seconds. Lock is released by now
  // because PmQueryWindows needs it.
  unsigned long before = GuiRefreshCount();
  GuiDisplayOps()->Changed();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (GuiRefreshCount() == before && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

std::vector<FakeInput> FakeTakeInputs(size_t atLeast) {
  std::unique_lock<std::mutex> hold(Lock);
  auto wait = atLeast ? std::chrono::milliseconds(5000) : std::chrono::milliseconds(300);
  // With atLeast 0 the condition never holds, so the full 300 ms pass and stray inputs are
  // gathered too, which lets a test check that nothing was sent. Otherwise it returns once enough
  // have arrived, or with fewer after 5 seconds.
  InputArrived.wait_for(hold, wait, [&] { return atLeast && Inputs.size() >= atLeast; });
  std::vector<FakeInput> taken;
  taken.swap(Inputs);
  return taken;
}

PmWindowInfo FakeFrame(HWND hwnd, ULONG id, const char* title, int x, int y, int cx, int cy, ULONG style) {
  PmWindowInfo frame;
  frame.hwnd = hwnd;
  frame.parent = HWND_DESKTOP;
  frame.owner = HWND_DESKTOP;
  frame.cls = WC_FRAME;
  frame.kind = PmKindFrame;
  frame.id = frame.dialogId = id;
  frame.text = title;
  // Positions and sizes are given in dialog units and stored multiplied by the unit size. A frame
  // sits on the desktop, so its own and its screen position agree.
  frame.x = frame.screenX = x * PM_DLGUNIT_X;
  frame.y = frame.screenY = y * PM_DLGUNIT_Y;
  frame.cx = cx * PM_DLGUNIT_X;
  frame.cy = cy * PM_DLGUNIT_Y;
  frame.style = WS_VISIBLE | style;
  frame.font = "10.System Proportional";
  return frame;
}

PmWindowInfo FakeControl(const PmWindowInfo& frame, HWND hwnd, PmKind kind, ULONG id, const char* text, int x, int y,
                         int cx, int cy, const char* font) {
  // Indexed by the PmKind value, so the order here must follow that enumeration.
  static const ULONG Classes[] = {WC_FRAME, WC_BUTTON, WC_STATIC, WC_STATIC, WC_ENTRYFIELD,
                                  WC_LISTBOX, WC_SLIDER, WC_STATIC, WC_FRAME};
  PmWindowInfo control;
  control.hwnd = hwnd;
  control.parent = control.owner = frame.hwnd;
  control.cls = Classes[kind];
  control.kind = kind;
  control.id = id;
  control.dialogId = frame.dialogId;
  control.text = text;
  control.x = x * PM_DLGUNIT_X;
  control.y = y * PM_DLGUNIT_Y;
  // The control's position is relative to its frame: x 5 in a frame at x 10 lands at 15 units on
  // screen. The frame's values are copied now, so set its position and z before building controls.
  control.screenX = frame.screenX + control.x;
  control.screenY = frame.screenY + control.y;
  control.cx = cx * PM_DLGUNIT_X;
  control.cy = cy * PM_DLGUNIT_Y;
  control.style = WS_VISIBLE;
  control.font = font;
  control.z = frame.z;
  return control;
}
