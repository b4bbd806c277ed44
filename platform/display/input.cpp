// A display's input: checked where it is made, queued to the window's own
// thread, and carried out there, as a person's clicks would be.
#include "platform/display/recorder.h"
#include "platform/display/transcript.h"
#include "platform/pm/state.h"

namespace {

// Which answers a box of this style has buttons for.
bool BoxHasButton(ULONG style, ULONG mbid) {
  switch (style & 0x000F) {
    case MB_OK: return mbid == MBID_OK;
    case MB_OKCANCEL: return mbid == MBID_OK || mbid == MBID_CANCEL;
    case MB_RETRYCANCEL: return mbid == MBID_RETRY || mbid == MBID_CANCEL;
    case MB_YESNO: return mbid == MBID_YES || mbid == MBID_NO;
    case 0x0005: return mbid == MBID_YES || mbid == MBID_NO || mbid == MBID_CANCEL;  // yes, no, cancel
    default: return mbid == MBID_OK;
  }
}

// The answer of a box's last button.
ULONG LastAnswer(ULONG style) {
  switch (style & 0x000F) {
    case MB_OKCANCEL: case 0x0005: return MBID_CANCEL;
    case MB_YESNO: return MBID_NO;
    default: return MBID_OK;
  }
}

// With the lock held: the control of a dialog with this id, else of style
// BS_DEFAULT when id is 0; nullptr for none.
PmWindow* ButtonOf(PmWindow* dialog, ULONG id) {
  for (HWND child : dialog->children) {
    PmWindow* c = PmFind(child);
    if (c && c->kind == PmKindButton && (id ? c->id == id : (c->style & BS_DEFAULT) != 0)) return c;
  }
  return nullptr;
}

bool IndexFits(PmWindow* list, LONG index) {
  return index >= 0 && index < static_cast<LONG>(list->items.size());
}

// With the lock held: may this input reach w at all?
bool Accepts(PmWindow* w, const PmQueued& event) {
  if (!w || PmOtherSystemModalUp(w)) return false;
  switch (event.kind) {
    case InputPress: return w->kind == PmKindButton && PmTakesInput(w);
    case InputSelect:
      return w->kind == PmKindList && PmTakesInput(w) &&
             (IndexFits(w, event.index) || (event.index == LIT_NONE && !event.on));
    case InputCursor: return w->kind == PmKindList && PmTakesInput(w) && IndexFits(w, event.index);
    case InputSetText: return w->kind == PmKindEntry && PmTakesInput(w);
    case InputClose: return w->kind == PmKindFrame && w->visible && w->enabled;
    case InputAnswer: return w->kind == PmKindMessageBox && w->visible && BoxHasButton(w->mbStyle, event.index);
    case InputFocus: return w->kind != PmKindFrame && w->kind != PmKindMessageBox && PmTakesInput(w);
    case InputMove: return (w->kind == PmKindFrame || w->kind == PmKindMessageBox) && w->visible;
  }
  return false;
}

std::string Describe(PmWindow* w, const PmQueued& event) {
  std::string name = PmTranscriptName(w);
  switch (event.kind) {
    case InputPress: return "press " + name;
    case InputSelect: return "select " + name + " " + std::to_string(event.index) + (event.on ? " 1" : " 0");
    case InputCursor: return "cursor " + name + " " + std::to_string(event.index);
    case InputSetText: return "type " + name + " " + TranscriptText(event.text.c_str());
    case InputClose: return "close " + std::to_string(w->dialogId);
    case InputAnswer: return "answer " + std::to_string(event.index);
    case InputFocus: return "focus " + name;
    case InputMove: return "move " + std::to_string(w->dialogId) + " " + std::to_string(event.x) + " " +
                           std::to_string(event.y);
  }
  return "";
}

int Queue(HWND hwnd, PmQueued event) {
  event.hwnd = hwnd;
  event.input = true;
  {
    std::lock_guard<std::mutex> hold(Pm().lock);
    PmWindow* w = PmFind(hwnd);
    if (!Accepts(w, event)) return 0;
    if (event.kind == InputSetText && static_cast<LONG>(event.text.size()) > w->limit)
      event.text.resize(w->limit);
    // Written before the event is queued, so it stands before what it causes.
    TranscriptLine("input %s", Describe(w, event).c_str());
    w->queue->posted.push_back(event);
    PmWakeLocked(w->queue);
  }
  return 1;
}

// A person's click on a line: the cursor goes there too.
void ApplySelect(PmWindow* w, LONG index, bool on) {
  if (index == LIT_NONE) {
    w->selected.assign(w->items.size(), false);
    return;
  }
  if (!(w->style & LS_MULTIPLESEL)) w->selected.assign(w->items.size(), false);
  w->selected[index] = on;
  w->cursor = index;
}

// With the lock held: changes the window itself; says which message, if
// any, then goes to the dialog.
ULONG Apply(PmWindow* w, const PmQueued& event, MPARAM* mp1, MPARAM* mp2) {
  PmWindow* dialog = PmDialogOf(w);
  switch (event.kind) {
    case InputPress:
      dialog->focus = w->hwnd;
      *mp1 = MPFROMSHORT(w->id);
      *mp2 = MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE);
      return WM_COMMAND;
    case InputSelect:
      ApplySelect(w, event.index, event.on != 0);
      *mp1 = MPFROM2SHORT(w->id, LN_SELECT);
      *mp2 = MPFROMHWND(w->hwnd);
      return WM_CONTROL;
    case InputCursor: w->cursor = event.index; return 0;
    case InputSetText:
      *mp1 = MPFROM2SHORT(w->id, EN_CHANGE);
      *mp2 = MPFROMHWND(w->hwnd);
      return WM_CONTROL;
    case InputClose: return WM_CLOSE;
    case InputAnswer:
      w->ended = true;
      w->result = static_cast<ULONG>(event.index);
      w->visible = false;
      return 0;
    case InputFocus: dialog->focus = w->hwnd; return 0;
    case InputMove: return 0;  // carried out by WinSetWindowPos, outside the lock
  }
  return 0;
}

// With the lock held, on the thread that takes the input: whether anything
// else is at work (a thread running, messages or sends waiting), as while
// the worker copies files. Input waiting in a queue does not count.
bool OthersAtWork() {
  if (PmThreadsStarting() > 0) return true;
  for (PmQueue* q : Pm().queues) {
    if (!q->sends.empty() || (q != PmThreadQueue() && !q->waiting)) return true;
    for (const PmQueued& waiting : q->posted)
      if (!waiting.input) return true;
  }
  return false;
}

// With the lock held, after Apply: the input as the recording wants it.
RecordedInput RecordOf(PmWindow* w, const PmQueued& event) {
  RecordedInput in;
  in.kind = event.kind;
  in.dialog = PmDialogOf(w)->dialogId;
  in.id = w->id;
  for (size_t line = 0; line < w->selected.size(); ++line)
    if (w->selected[line]) in.selected.push_back(static_cast<LONG>(line));
  in.cursor = w->cursor;
  in.text = event.kind == InputSetText ? event.text : w->text;
  in.mbid = static_cast<ULONG>(event.index);
  in.busy = OthersAtWork();
  return in;
}

}  // namespace

void PmDeliverInput(const PmQueued& event) {
  HWND dialog = 0;
  ULONG msg = 0;
  MPARAM mp1 = nullptr, mp2 = nullptr;
  RecordedInput record;
  {
    std::lock_guard<std::mutex> hold(Pm().lock);
    PmWindow* w = PmFind(event.hwnd);
    if (!Accepts(w, event)) return;  // disabled or gone since the input was made
    msg = Apply(w, event, &mp1, &mp2);
    dialog = PmDialogOf(w)->hwnd;
    record = RecordOf(w, event);
  }
  RecordInput(record);
  if (event.kind == InputSetText) PmSetTextNow(event.hwnd, event.text.c_str());
  if (event.kind == InputMove) WinSetWindowPos(event.hwnd, 0, event.x, event.y, 0, 0, SWP_MOVE);
  PmChanged();
  if (msg) PmCallWindowProc(dialog, msg, mp1, mp2);
}

int PmInputPress(HWND button) {
  PmQueued e;
  e.kind = InputPress;
  return Queue(button, e);
}

int PmInputSelect(HWND list, LONG index, int on) {
  PmQueued e;
  e.kind = InputSelect;
  e.index = index;
  e.on = on;
  return Queue(list, e);
}

int PmInputCursor(HWND list, LONG index) {
  PmQueued e;
  e.kind = InputCursor;
  e.index = index;
  return Queue(list, e);
}

int PmInputSetText(HWND entry, const char* text) {
  PmQueued e;
  e.kind = InputSetText;
  e.text = text ? text : "";
  return Queue(entry, e);
}

int PmInputClose(HWND frame) {
  PmQueued e;
  e.kind = InputClose;
  return Queue(frame, e);
}

int PmInputAnswer(HWND box, ULONG mbid) {
  PmQueued e;
  e.kind = InputAnswer;
  e.index = static_cast<LONG>(mbid);
  return Queue(box, e);
}

int PmInputFocus(HWND control) {
  PmQueued e;
  e.kind = InputFocus;
  return Queue(control, e);
}

int PmInputEscape(HWND window) {
  HWND button = 0;
  ULONG answer = 0;
  {
    std::lock_guard<std::mutex> hold(Pm().lock);
    PmWindow* w = PmFind(window);
    if (!w) return 0;
    if (w->kind == PmKindMessageBox) {
      answer = LastAnswer(w->mbStyle);
    } else if (w->kind != PmKindFrame || (!w->escapeId && !(w->style & FS_DLGBORDER))) {
      return 0;  // a window without a title bar (the splash) is not closed by a key
    } else if (w->escapeId) {
      PmWindow* escape = ButtonOf(w, w->escapeId);
      PmWindow* byDefault = ButtonOf(w, 0);
      if (!escape || (byDefault && !PmTakesInput(byDefault))) return 0;
      button = escape->hwnd;
    }
  }
  if (answer) return PmInputAnswer(window, answer);
  return button ? PmInputPress(button) : PmInputClose(window);
}

int PmInputMove(HWND window, LONG x, LONG y) {
  PmQueued e;
  e.kind = InputMove;
  e.x = x;
  e.y = y;
  return Queue(window, e);
}
