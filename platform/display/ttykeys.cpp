// The active window, the focus, and what keys and clicks ask for.
#include <algorithm>
#include <set>

#include "platform/display/tty.h"

namespace {

using Windows = std::vector<PmWindowInfo>;
using Actions = std::vector<TtyAction>;

bool IsTop(const PmWindowInfo& w) { return w.kind == PmKindFrame || w.kind == PmKindMessageBox; }

// The window list is flat: a top window's controls are the entries after it, up to the next frame
// or message box. For frame, button, list, frame, a top of 0 gives 1 and 2.
std::vector<size_t> ControlsOf(const Windows& w, size_t top) {
  std::vector<size_t> out;
  for (size_t i = top + 1; i < w.size() && !IsTop(w[i]); ++i) out.push_back(i);
  return out;
}

// The result keeps the list order, which MoveFocus uses as the Tab order.
std::vector<size_t> Focusable(const Windows& w, size_t top) {
  std::vector<size_t> out;
  for (size_t c : ControlsOf(w, top))
    if (TtyTakesFocus(w[c])) out.push_back(c);
  return out;
}

bool IsMultiple(const PmWindowInfo& list) { return (list.style & LS_MULTIPLESEL) != 0; }

TtyAction Act(TtyActionKind kind, HWND hwnd) {
  TtyAction a;
  a.kind = kind;
  a.hwnd = hwnd;
  return a;
}

TtyAction Answer(HWND box, ULONG mbid) {
  TtyAction a = Act(TtyDoAnswer, box);
  a.mbid = mbid;
  return a;
}

// The remembered control's place among the dialog's controls; the end
// when none is remembered or it is gone.
size_t RememberedAt(const Windows& w, size_t top, const std::vector<size_t>& all, const TtyFocusState* s) {
  auto remembered = s->control.find(w[top].hwnd);
  if (remembered == s->control.end()) return all.size();
  return std::find_if(all.begin(), all.end(), [&](size_t c) { return w[c].hwnd == remembered->second; }) - all.begin();
}

// From the focused control, or from the disabled one the focus waits on,
// to the next (step 1) or the one before (-1) that takes the focus.
void MoveFocus(const Windows& w, size_t top, TtyFocusState* s, int step, Actions* out) {
  std::vector<size_t> order = Focusable(w, top);
  if (order.empty()) return;
  int current = TtyFocusedControl(w, top, s);
  std::vector<size_t> all = ControlsOf(w, top);
  size_t n = all.size();
  size_t at = current >= 0 ? std::find(all.begin(), all.end(), static_cast<size_t>(current)) - all.begin()
                           : RememberedAt(w, top, all, s);
  size_t next = order.front();
  for (size_t k = 1; at < n && k <= n; ++k) {
    size_t c = all[(at + n + static_cast<size_t>(step) * k) % n];
    if (TtyTakesFocus(w[c])) {
      next = c;
      break;
    }
  }
  s->control[w[top].hwnd] = w[next].hwnd;
  out->push_back(Act(TtyDoFocus, w[next].hwnd));
}

}  // namespace

int& TtyBoxFocus(TtyFocusState* s, const PmWindowInfo& box) {
  auto [at, fresh] = s->boxButton.try_emplace(box.hwnd, 0);
  if (fresh && (box.mbStyle & MB_DEFBUTTON2)) at->second = 1;
  return at->second;
}

namespace {

void MoveBoxFocus(const PmWindowInfo& box, TtyFocusState* s, int step) {
  int n = static_cast<int>(TtyBoxButtonsOf(box.mbStyle).size());
  int& at = TtyBoxFocus(s, box);
  at = ((at + step) % n + n) % n;
}

// The cursor line after a movement key, or -1 when the key does not move it.
LONG MovedCursor(const PmWindowInfo& list, const TtyLayout& layout, size_t index, TtyKeyKind key) {
  LONG count = static_cast<LONG>(list.items.size());
  if (count == 0) return -1;
  // A page is one line less than the rows shown, so one line of the old page stays in view; 10
  // rows move the cursor by 9. It is at least 1, so the key still moves in a tiny list.
  LONG page = std::max(1, TtyListInside(layout.rects[index]).rows - 1);
  LONG at = list.cursor < 0 ? 0 : list.cursor;
  switch (key) {
    case TtyKeyUp: at -= 1; break;
    case TtyKeyDown: at += 1; break;
    case TtyKeyPageUp: at -= page; break;
    case TtyKeyPageDown: at += page; break;
    case TtyKeyHome: at = 0; break;
    case TtyKeyEnd: at = count - 1; break;
    default: return -1;
  }
  return std::clamp<LONG>(at, 0, count - 1);
}

// Puts the cursor on a line; in a single-selection list that line is the
// selection.
void PickLine(const PmWindowInfo& list, LONG line, Actions* out) {
  TtyAction cursor = Act(TtyDoCursor, list.hwnd);
  cursor.index = line;
  out->push_back(cursor);
  // With multiple selection only the cursor moves; ToggleLine changes what is selected.
  if (IsMultiple(list)) return;
  TtyAction select = Act(TtyDoSelect, list.hwnd);
  select.index = line;
  select.on = 1;
  out->push_back(select);
}

void ToggleLine(const PmWindowInfo& list, LONG line, Actions* out) {
  if (line < 0 || line >= static_cast<LONG>(list.items.size())) return;
  if (!IsMultiple(list)) {
    PickLine(list, line, out);
    return;
  }
  TtyAction a = Act(TtyDoSelect, list.hwnd);
  a.index = line;
  // The selected flags may be fewer than the items; a line without a flag counts as not selected
  // and is switched on.
  a.on = list.selected.size() > static_cast<size_t>(line) && list.selected[line] ? 0 : 1;
  out->push_back(a);
}

// EditAtCaret inserts a character for any kind it has no case for, so a key let through here must
// be one it handles. Enter is kept out, which lets DialogKey use it for the default button.
bool EditsEntry(TtyKeyKind key) {
  switch (key) {
    case TtyKeyChar: case TtyKeySpace: case TtyKeyBackspace: case TtyKeyDelete:
    case TtyKeyLeft: case TtyKeyRight: case TtyKeyHome: case TtyKeyEnd:
      return true;
    default:
      return false;
  }
}

// Moves the caret, or changes the text at it; 1 when the text changed.
bool EditAtCaret(const PmWindowInfo& entry, TtyFocusState* s, const TtyKey& key) {
  std::string& text = s->editText;
  size_t& caret = s->editCaret;
  caret = std::min(caret, text.size());
  switch (key.kind) {
    // The comparison counts as 0 or 1, so the caret stays put at the start of the text, and
    // likewise at its end below.
    case TtyKeyLeft: caret -= caret > 0; return false;
    case TtyKeyRight: caret += caret < text.size(); return false;
    case TtyKeyHome: caret = 0; return false;
    case TtyKeyEnd: caret = text.size(); return false;
    case TtyKeyBackspace:
      if (caret == 0) return false;
      // The caret steps back before the erase: in "abc" with the caret at 2, the "b" goes and the
      // caret ends at 1.
      text.erase(--caret, 1);
      return true;
    case TtyKeyDelete:
      if (caret == text.size()) return false;
      text.erase(caret, 1);
      return true;
    default:
      // A limit of 0 or less means no limit. A full field ignores the key and reports no change,
      // so no action is sent.
      if (entry.limit > 0 && static_cast<LONG>(text.size()) >= entry.limit) return false;
      text.insert(caret++, 1, key.kind == TtyKeySpace ? ' ' : key.ch);
      return true;
  }
}

void StartEditing(const PmWindowInfo& entry, TtyFocusState* s) {
  // While the same field is being edited, its text and caret carry over from key to key instead of
  // being reloaded from the window list.
  if (s->editing == entry.hwnd) return;
  s->editing = entry.hwnd;
  s->editText = entry.text;
  s->editCaret = entry.text.size();
}

// A click in a field puts the caret at the character clicked (or after the
// last one).
void PlaceCaret(const PmWindowInfo& entry, const TtyRect& rect, TtyFocusState* s, int col) {
  // The scroll offset must come from the old caret, before the click changes it. With 15
  // characters, the caret at the end and 10 columns, the first one shown is 6, so a click two
  // cells in puts the caret at 8.
  size_t first = TtyEntryFirstShown(TtyEntryCaret(entry, *s), rect.cols);
  StartEditing(entry, s);
  s->editCaret = std::min(s->editText.size(), first + static_cast<size_t>(std::max(0, col - rect.col)));
}

void EditEntry(const PmWindowInfo& entry, TtyFocusState* s, const TtyKey& key, Actions* out) {
  StartEditing(entry, s);
  // A mere caret movement lives only in the focus state and needs no action; a change sends the
  // whole new text.
  if (!EditAtCaret(entry, s, key)) return;
  TtyAction a = Act(TtyDoSetText, entry.hwnd);
  a.text = s->editText;
  out->push_back(a);
}

int DefaultButton(const Windows& w, size_t top) {
  for (size_t c : Focusable(w, top))
    if (w[c].kind == PmKindButton && (w[c].style & BS_DEFAULT)) return static_cast<int>(c);
  return -1;
}

void BoxKey(const PmWindowInfo& box, TtyFocusState* s, const TtyKey& key, Actions* out) {
  std::vector<TtyBoxButton> buttons = TtyBoxButtonsOf(box.mbStyle);
  int& at = TtyBoxFocus(s, box);
  at = std::clamp(at, 0, static_cast<int>(buttons.size()) - 1);
  switch (key.kind) {
    case TtyKeyTab: case TtyKeyRight: case TtyKeyDown: MoveBoxFocus(box, s, 1); break;
    case TtyKeyBackTab: case TtyKeyLeft: case TtyKeyUp: MoveBoxFocus(box, s, -1); break;
    case TtyKeyEnter: case TtyKeySpace: out->push_back(Answer(box.hwnd, buttons[at].mbid)); break;
    case TtyKeyEscape: out->push_back(Act(TtyDoEscape, box.hwnd)); break;
    default: break;
  }
}

void DialogKey(const Windows& w, const TtyLayout& layout, size_t top, TtyFocusState* s, const TtyKey& key,
               Actions* out) {
  if (key.kind == TtyKeyEscape) {
    out->push_back(Act(TtyDoEscape, w[top].hwnd));
    return;
  }
  if (key.kind == TtyKeyTab || key.kind == TtyKeyBackTab) {
    MoveFocus(w, top, s, key.kind == TtyKeyTab ? 1 : -1, out);
    return;
  }
  int focus = TtyFocusedControl(w, top, s);
  if (focus < 0) return;
  const PmWindowInfo& c = w[focus];
  if (c.kind == PmKindEntry && EditsEntry(key.kind)) {
    EditEntry(c, s, key, out);
    return;
  }
  if (c.kind == PmKindList) {
    LONG line = MovedCursor(c, layout, focus, key.kind);
    if (line >= 0) PickLine(c, line, out);
    if (key.kind == TtyKeySpace) ToggleLine(c, std::max<LONG>(c.cursor, 0), out);
  }
  if (c.kind == PmKindButton) {
    if (key.kind == TtyKeyEnter || key.kind == TtyKeySpace) out->push_back(Act(TtyDoPress, c.hwnd));
    if (key.kind == TtyKeyRight || key.kind == TtyKeyDown) MoveFocus(w, top, s, 1, out);
    if (key.kind == TtyKeyLeft || key.kind == TtyKeyUp) MoveFocus(w, top, s, -1, out);
    return;
  }
  int button = DefaultButton(w, top);
  if (key.kind == TtyKeyEnter && button >= 0) out->push_back(Act(TtyDoPress, w[button].hwnd));
}

void ClickControl(const Windows& w, const TtyLayout& layout, size_t top, size_t c, TtyFocusState* s,
                  const TtyKey& key, Actions* out) {
  const PmWindowInfo& control = w[c];
  if (!TtyTakesFocus(control)) return;
  s->control[w[top].hwnd] = control.hwnd;
  out->push_back(Act(TtyDoFocus, control.hwnd));
  if (control.kind == PmKindButton) out->push_back(Act(TtyDoPress, control.hwnd));
  if (control.kind == PmKindEntry) PlaceCaret(control, layout.rects[c], s, key.col);
  if (control.kind != PmKindList) return;
  TtyRect inside = TtyListInside(layout.rects[c]);
  if (!TtyRectHolds(inside, key.row, key.col)) return;
  LONG first = TtyListTop(control.cursor, static_cast<LONG>(control.items.size()), inside.rows);
  LONG line = first + (key.row - inside.row);
  // Rows below the last item hold no line, so a click there only moves the focus.
  if (line >= static_cast<LONG>(control.items.size())) return;
  PickLine(control, line, out);
  // PickLine has only moved the cursor in such a list, so the click still has to switch the line.
  if (IsMultiple(control)) ToggleLine(control, line, out);
}

bool HasTitleBar(const PmWindowInfo& top) {
  // Message boxes stand in the middle of the terminal wherever they are.
  return top.kind == PmKindFrame && (top.style & FS_DLGBORDER);
}

// The end of a drag: the window moves by as many desktop pixels as the cells
// it was carried stand for (the desktop is the screen, at a fixed number of
// pixels a cell).
void Drop(const Windows& w, TtyFocusState* s, const TtyKey& key, Actions* out) {
  HWND dragged = s->dragging;
  s->dragging = 0;
  auto it = std::find_if(w.begin(), w.end(), [&](const PmWindowInfo& info) { return info.hwnd == dragged; });
  if (it == w.end() || (key.row == s->dragRow && key.col == s->dragCol)) return;
  TtyAction move = Act(TtyDoMove, dragged);
  move.x = it->screenX + (key.col - s->dragCol) * TTY_CELL_PX_X;
  move.y = it->screenY - (key.row - s->dragRow) * TTY_CELL_PX_Y;
  out->push_back(move);
}

void Click(const Windows& w, const TtyLayout& layout, TtyFocusState* s, const TtyKey& key, Actions* out) {
  int active = TtyActiveWindow(w);
  for (size_t i = w.size(); i-- > 0;) {
    if (!IsTop(w[i]) || !TtyRectHolds(layout.rects[i], key.row, key.col)) continue;
    if (active >= 0 && w[active].systemModal && static_cast<int>(i) != active) return;
    // A press on the title bar (the box's top row) takes the window along
    // until the button is let go.
    if (HasTitleBar(w[i]) && key.row == layout.rects[i].row) {
      s->dragging = w[i].hwnd;
      s->dragRow = key.row;
      s->dragCol = key.col;
      return;
    }
    if (w[i].kind == PmKindMessageBox) {
      auto it = layout.boxButtons.find(i);
      if (it == layout.boxButtons.end()) return;
      for (const TtyBoxButton& b : it->second)
        if (TtyRectHolds(b.rect, key.row, key.col)) out->push_back(Answer(w[i].hwnd, b.mbid));
      return;
    }
    std::vector<size_t> controls = ControlsOf(w, i);
    for (size_t k = controls.size(); k-- > 0;) {
      if (TtyRectHolds(layout.rects[controls[k]], key.row, key.col) && TtyTakesFocus(w[controls[k]])) {
        ClickControl(w, layout, i, controls[k], s, key, out);
        return;
      }
    }
    return;
  }
}

// Forgets what belongs to windows that are gone.
void Prune(const Windows& w, TtyFocusState* s) {
  std::set<HWND> present;
  for (const PmWindowInfo& info : w) present.insert(info.hwnd);
  std::erase_if(s->control, [&](const auto& kv) { return !present.count(kv.first); });
  std::erase_if(s->boxButton, [&](const auto& kv) { return !present.count(kv.first); });
  if (!present.count(s->editing)) s->editing = 0;
}

}  // namespace

int TtyTakesFocus(const PmWindowInfo& c) {
  bool kind = c.kind == PmKindButton || c.kind == PmKindList || c.kind == PmKindEntry;
  return kind && c.enabled && c.visible ? 1 : 0;
}

// The last system-modal box wins over everything else. Otherwise it is the last message box or
// enabled frame with a focusable control; a frame without one is passed over, so keys go to a
// window beneath it. The result is -1 when none qualifies.
int TtyActiveWindow(const Windows& w) {
  for (size_t i = w.size(); i-- > 0;)
    if (w[i].kind == PmKindMessageBox && w[i].systemModal) return static_cast<int>(i);
  for (size_t i = w.size(); i-- > 0;) {
    if (w[i].kind == PmKindMessageBox) return static_cast<int>(i);
    if (w[i].kind == PmKindFrame && w[i].enabled && !Focusable(w, i).empty()) return static_cast<int>(i);
  }
  return -1;
}

int TtyFocusedControl(const Windows& w, size_t top, TtyFocusState* s) {
  std::vector<size_t> order = Focusable(w, top);
  if (order.empty()) return -1;
  std::vector<size_t> all = ControlsOf(w, top);
  size_t chosen = order.front();
  size_t at = RememberedAt(w, top, all, s);
  if (at < all.size()) return TtyTakesFocus(w[all[at]]) ? static_cast<int>(all[at]) : DefaultButton(w, top);
  // A dialog that asks for a choice or a text starts on that control, so the
  // first Space or key typed goes where the person looks; otherwise the
  // focus the dialog gave itself.
  auto asks = std::find_if(order.begin(), order.end(),
                           [&](size_t c) { return w[c].kind == PmKindList || w[c].kind == PmKindEntry; });
  if (asks != order.end()) {
    chosen = *asks;
  } else {
    for (size_t c : order)
      if (w[c].focus) chosen = c;
  }
  s->control[w[top].hwnd] = w[chosen].hwnd;
  return static_cast<int>(chosen);
}

std::string TtyEntryText(const PmWindowInfo& entry, const TtyFocusState& s) {
  return s.editing == entry.hwnd ? s.editText : entry.text;
}

// One column is kept for a caret standing after the text: with 10 columns there is room for 9
// characters, so a caret at 15 starts the view at 6.
size_t TtyEntryFirstShown(size_t caret, int cols) {
  size_t room = static_cast<size_t>(std::max(1, cols - 1));
  return caret > room ? caret - room : 0;
}

size_t TtyEntryCaret(const PmWindowInfo& entry, const TtyFocusState& s) {
  return s.editing == entry.hwnd ? std::min(s.editCaret, s.editText.size()) : entry.text.size();
}

// Tells whether a window list already reflects the cursor, selection and text asked for. Other
// kinds are not checked, and an action whose window is gone does not hold the result back.
int TtyActionsShown(const Windows& w, const Actions& actions) {
  for (const TtyAction& a : actions) {
    auto it = std::find_if(w.begin(), w.end(), [&](const PmWindowInfo& info) { return info.hwnd == a.hwnd; });
    if (it == w.end()) continue;
    size_t line = static_cast<size_t>(a.index);
    // The index is tested for being negative first, as the conversion above would turn it into a
    // huge position.
    bool selected = a.index >= 0 && line < it->selected.size() && it->selected[line];
    if (a.kind == TtyDoCursor && it->cursor != a.index) return 0;
    if (a.kind == TtyDoSelect && a.index >= 0 && selected != (a.on != 0)) return 0;
    if (a.kind == TtyDoSetText && it->text != a.text) return 0;
  }
  return 1;
}

Actions TtyHandleKey(const Windows& w, const TtyLayout& layout, TtyFocusState* s, const TtyKey& key) {
  Actions out;
  Prune(w, s);
  if (key.kind == TtyKeyClick) {
    Click(w, layout, s, key, &out);
  } else if (key.kind == TtyKeyRelease) {
    if (s->dragging) Drop(w, s, key, &out);
  } else {
    int active = TtyActiveWindow(w);
    if (active < 0) return out;
    if (w[active].kind == PmKindMessageBox) BoxKey(w[active], s, key, &out);
    else DialogKey(w, layout, static_cast<size_t>(active), s, key, &out);
  }
  for (const TtyAction& a : out)
    if (a.kind == TtyDoFocus && a.hwnd != s->editing) s->editing = 0;
  return out;
}
