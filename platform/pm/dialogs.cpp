// Modal dialogs made from the program's templates.
#include <cstdlib>

#include "platform/display/transcript.h"
#include "platform/pm/state.h"

namespace {

// Used for an item whose template gives no text limit (0).
const LONG DefaultTextLimit = 32;

// Needs the lock. Empty table entries are skipped, and of two templates with the same id the first
// wins.
const DLGTEMPLATE* FindTemplate(ULONG id) {
  const RESOURCES* res = Pm().resources;
  if (!res) return nullptr;
  for (ULONG i = 0; i < res->dialogCount; ++i)
    if (res->dialogs[i] && res->dialogs[i]->id == id) return res->dialogs[i];
  return nullptr;
}

const BITMAPRES* FindBitmap(ULONG id) {
  const RESOURCES* res = Pm().resources;
  if (!res) return nullptr;
  for (ULONG i = 0; i < res->bitmapCount; ++i)
    if (res->bitmaps[i] && res->bitmaps[i]->id == id) return res->bitmaps[i];
  return nullptr;
}

// The kind of a template item; false for a class the window system lacks.
bool KindOf(const DLGITEM& item, PmKind* kind) {
  switch (item.cls) {
    case WC_BUTTON: *kind = PmKindButton; return true;
    case WC_ENTRYFIELD: *kind = PmKindEntry; return true;
    case WC_LISTBOX: *kind = PmKindList; return true;
    case WC_SLIDER: *kind = PmKindSlider; return true;
    case WC_STATIC:
      // The low seven bits of the style choose the sort of static; a value other than these two is
      // treated as plain text.
      switch (item.style & 0x7F) {
        case SS_GROUPBOX: *kind = PmKindGroupBox; return true;
        case SS_BITMAP: *kind = PmKindBitmap; return true;
        default: *kind = PmKindText; return true;
      }
    default: return false;
  }
}

// "#262" names bitmap 262; an empty text names the control's own id.
const BITMAPRES* BitmapOf(const DLGITEM& item) {
  // A text that does not begin with '#' is ignored as well, and the item's id is used.
  const char* text = item.text ? item.text : "";
  if (*text == '#') return FindBitmap(static_cast<ULONG>(std::strtoul(text + 1, nullptr, 10)));
  return FindBitmap(item.id);
}

// Needs the lock, since message boxes draw from the same counter. Handles only count up, so one is
// not given out again when its window goes.
HWND NewHandle() { return Pm().nextHandle++; }

// The window table owns the window. The returned pointer stays good after the move, because only
// the owning pointer moves, and ends when the window is taken out of the table.
PmWindow* AddWindow(PmQueue* q, HWND parent) {
  auto w = std::make_unique<PmWindow>();
  w->hwnd = NewHandle();
  w->parent = parent;
  w->queue = q;
  PmWindow* raw = w.get();
  Pm().windows[raw->hwnd] = std::move(w);
  return raw;
}

// The frame's font and dialogId must be set before this runs, because the control copies them.
void AddControl(PmQueue* q, PmWindow* frame, const DLGITEM& item, PmKind kind) {
  PmWindow* c = AddWindow(q, frame->hwnd);
  c->owner = frame->hwnd;
  c->cls = item.cls;
  c->kind = kind;
  c->id = item.id;
  c->dialogId = frame->dialogId;
  c->style = item.style;
  c->font = item.font ? item.font : frame->font;
  c->enabled = !(item.style & WS_DISABLED);
  // Controls are marked visible at once; showing the dialog later switches only the frame's flag.
  c->visible = true;
  c->x = item.x * PM_DLGUNIT_X;
  c->y = item.y * PM_DLGUNIT_Y;
  c->cx = item.cx * PM_DLGUNIT_X;
  c->cy = item.cy * PM_DLGUNIT_Y;
  c->limit = item.textLimit ? item.textLimit : DefaultTextLimit;
  // A bitmap's text names its resource and is not something to display, so it is not kept.
  c->text = kind == PmKindBitmap ? "" : (item.text ? item.text : "");
  // Without a limit in the template, a starting text of 40 characters is cut to 32.
  if (kind == PmKindEntry && static_cast<LONG>(c->text.size()) > c->limit) c->text.resize(c->limit);
  // The arm's range is the control's width in pixels, from 0 to cx.
  if (kind == PmKindSlider) c->shaft = c->cx;
  if (kind == PmKindBitmap) c->bitmap = BitmapOf(item);
  frame->children.push_back(c->hwnd);
  // The first enabled tab stop in template order becomes the default focus; FocusNamedControl may
  // replace it afterwards.
  if (!frame->focus && c->enabled && (item.style & WS_TABSTOP)) frame->focus = c->hwnd;
}

// The template's choice of the first focus, when it names an enabled control.
void FocusNamedControl(PmWindow* frame, ULONG id) {
  if (!id) return;
  for (HWND child : frame->children) {
    PmWindow* c = PmFind(child);
    if (c && c->id == id && c->enabled) frame->focus = child;
  }
}

// Checked for the whole template before the first window is made, so CreateDialog never has to
// take back a half-built dialog.
bool TemplateClassesKnown(const DLGTEMPLATE& t) {
  PmKind kind = PmKindText;
  for (ULONG i = 0; i < t.itemCount; ++i)
    if (!KindOf(t.items[i], &kind)) return false;
  return true;
}

// With the lock held: the dialog's frame and controls, hidden; 0 when the
// template is missing or names a class the window system does not have.
HWND CreateDialog(PmQueue* q, HWND owner, PFNWP proc, ULONG id) {
  const DLGTEMPLATE* t = FindTemplate(id);
  if (!t || !TemplateClassesKnown(*t)) return 0;
  PmWindow* frame = AddWindow(q, HWND_DESKTOP);
  frame->owner = owner;
  frame->cls = WC_FRAME;
  frame->kind = PmKindFrame;
  frame->id = id;
  frame->dialogId = id;
  frame->text = t->title ? t->title : "";
  frame->style = t->style;
  frame->font = t->font ? t->font : "";
  frame->enabled = !(t->style & WS_DISABLED);
  frame->x = t->x * PM_DLGUNIT_X;
  frame->y = t->y * PM_DLGUNIT_Y;
  frame->cx = t->cx * PM_DLGUNIT_X;
  frame->cy = t->cy * PM_DLGUNIT_Y;
  frame->proc = proc;
  // Needs the parent, position and size set above; it may move the frame but does not resize it.
  PmKeepOnDesktopLocked(frame);
  frame->escapeId = t->escapeId;
  for (ULONG i = 0; i < t->itemCount; ++i) {
    PmKind kind = PmKindText;
    KindOf(t->items[i], &kind);
    AddControl(q, frame, t->items[i], kind);
  }
  FocusNamedControl(frame, t->focusId);
  // The end of zorder is the top. Only the frame goes in, since the list holds top-level windows.
  Pm().zorder.push_back(frame->hwnd);
  return frame->hwnd;
}

// Shows the dialog unless it was dismissed during WM_INITDLG; true if shown.
bool ShowDialog(PmWindow* frame) {
  std::lock_guard<std::mutex> hold(Pm().lock);
  if (frame->ended) return false;
  frame->visible = true;
  PmRaiseLocked(frame->hwnd);
  return true;
}

}  // namespace

ULONG WinDlgBox(HWND parent, HWND owner, PFNWP proc, HMODULE module, ULONG id, PVOID createParams) {
  PmQueue* q = PmThreadQueue();
  if (!q) return DID_ERROR;
  HWND hwnd;
  PmWindow* frame;
  HWND focus;
  {
    std::lock_guard<std::mutex> hold(Pm().lock);
    hwnd = CreateDialog(q, owner, proc, id);
    if (!hwnd) return DID_ERROR;
    frame = PmFind(hwnd);
    focus = frame->focus;
  }
  // While modal is not 0, WinDestroyMsgQueue refuses, so the queue and the frame outlive the loop
  // below. Nested dialogs and boxes each add one, and every raise needs its matching decrement.
  ++q->modal;
  // Called without the lock, because the procedure may call window functions that take it. The
  // dialog is still hidden, so the procedure can fill its controls or dismiss it before it is
  // shown.
  PmCallWindowProc(hwnd, WM_INITDLG, MPFROMHWND(focus), createParams);
  bool shown = ShowDialog(frame);
  if (shown) {
    TranscriptLine("dialog-open %lu", static_cast<unsigned long>(id));
    PmChanged();
    PmPumpUntil(q, &frame->ended, false);
  }
  --q->modal;
  ULONG result;
  {
    std::lock_guard<std::mutex> hold(Pm().lock);
    // The result lives in the window, so it is copied before the window is destroyed.
    result = frame->result;
    PmDestroyLocked(hwnd);
  }
  if (shown) TranscriptLine("dialog-close %lu %lu", static_cast<unsigned long>(id),
                            static_cast<unsigned long>(result));
  // Also needed for a dialog that was never shown, since its windows have left the tree.
  PmChanged();
  return result;
}

// Only marks and hides the dialog; the WinDlgBox call that made it destroys it once its loop sees
// ended.
BOOL WinDismissDlg(HWND dialog, ULONG result) {
  if (!PmThreadQueue()) return FALSE;
  {
    std::lock_guard<std::mutex> hold(Pm().lock);
    PmWindow* w = PmFind(dialog);
    // A second dismissal answers TRUE but keeps the first result; an unknown handle or a window
    // that is not a dialog gives FALSE.
    if (!w || w->kind != PmKindFrame || w->ended) return w && w->kind == PmKindFrame;
    w->ended = true;
    w->result = result;
    w->visible = false;
    // The dialog's thread may be asleep in PmPumpUntil and would not look at ended without this.
    PmWakeLocked(w->queue);
  }
  PmChanged();
  return TRUE;
}

MRESULT WinDefDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CLOSE:
      WinDismissDlg(hwnd, DID_CANCEL);
      return nullptr;
    case WM_SETWINDOWPARAMS:
      PmSetTextNow(hwnd, static_cast<PCSZ>(mp1));
      return MRFROMLONG(TRUE);
    case WM_SETICON: {
      unsigned long dialog = 0, pointer = 0;
      {
        std::lock_guard<std::mutex> hold(Pm().lock);
        PmWindow* w = PmFind(hwnd);
        if (w) {
          // A value that is no pointer handle clears the icon, and the transcript then shows 0 for
          // it.
          w->icon = PmPointerOf(reinterpret_cast<HPOINTER>(mp1));
          dialog = w->dialogId;
          pointer = w->icon ? w->icon->id : 0;
        }
      }
      TranscriptLine("icon %lu %lu", dialog, pointer);
      PmChanged();
      return MRFROMLONG(TRUE);
    }
    default:
      return nullptr;
  }
}
