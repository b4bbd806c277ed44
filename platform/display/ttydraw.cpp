// The window tree drawn with curses, bottom window first.
#include <curses.h>

#include <algorithm>

#include "platform/display/tty.h"

bool TtyUnicode = false;

namespace {

void Put(int row, int col, int width, const std::string& text, attr_t attr) {
  if (row < 0 || row >= LINES || width <= 0) return;
  std::string shown = TtyPrintable(text);
  if (col < 0) {
    if (static_cast<size_t>(-col) >= shown.size()) return;
    shown.erase(0, static_cast<size_t>(-col));
    width += col;
    col = 0;
  }
  int room = std::min(width, COLS - col);
  if (room <= 0) return;
  if (static_cast<int>(shown.size()) > room) shown.resize(static_cast<size_t>(room));
  attron(attr);
  mvaddstr(row, col, shown.c_str());
  attroff(attr);
}

void Fill(const TtyRect& r, attr_t attr) {
  std::string blank(static_cast<size_t>(std::max(0, r.cols)), ' ');
  for (int row = r.row; row < r.row + r.rows; ++row) Put(row, r.col, r.cols, blank, attr);
}

void Border(const TtyRect& r, attr_t attr) {
  if (r.rows < 2 || r.cols < 2) return;
  attron(attr);
  int bottom = r.row + r.rows - 1, right = r.col + r.cols - 1;
  mvhline(r.row, r.col + 1, ACS_HLINE, r.cols - 2);
  mvhline(bottom, r.col + 1, ACS_HLINE, r.cols - 2);
  mvvline(r.row + 1, r.col, ACS_VLINE, r.rows - 2);
  mvvline(r.row + 1, right, ACS_VLINE, r.rows - 2);
  mvaddch(r.row, r.col, ACS_ULCORNER);
  mvaddch(r.row, right, ACS_URCORNER);
  mvaddch(bottom, r.col, ACS_LLCORNER);
  mvaddch(bottom, right, ACS_LRCORNER);
  attroff(attr);
}

void Heading(const TtyRect& r, const std::string& text, bool centred, attr_t attr) {
  if (text.empty() || r.cols < 5) return;
  std::string shown(1, ' ');
  shown += text.substr(0, static_cast<size_t>(r.cols - 4));
  shown += ' ';
  int col = centred ? r.col + (r.cols - static_cast<int>(shown.size())) / 2 : r.col + 1;
  Put(r.row, col, static_cast<int>(shown.size()), shown, attr);
}

void DrawBox(const TtyRect& r, const std::string& title, bool active) {
  Fill(r, A_NORMAL);
  Border(r, active ? A_BOLD : A_NORMAL);
  Heading(r, title, true, active ? A_REVERSE : A_NORMAL);
}

// A label in brackets filling the rectangle's first row.
void DrawButton(const TtyRect& r, const std::string& label, attr_t attr) {
  int inner = std::max(0, r.cols - 2);
  std::string text = label.substr(0, static_cast<size_t>(inner));
  int pad = inner - static_cast<int>(text.size());
  std::string shown(1, '[');
  shown.append(static_cast<size_t>(pad / 2), ' ');
  shown += text;
  shown.append(static_cast<size_t>(pad - pad / 2), ' ');
  shown += ']';
  Put(r.row, r.col, r.cols, shown, attr);
}

attr_t ControlAttr(const PmWindowInfo& c, bool focused) {
  if (!c.enabled) return A_DIM;
  return focused ? A_REVERSE : A_NORMAL;
}

void DrawText(const PmWindowInfo& c, const TtyRect& r) {
  bool wrap = (c.style & DT_WORDBREAK) || r.rows > 1;
  std::vector<std::string> lines = TtyWrap(c.text, r.cols, wrap);
  for (int i = 0; i < r.rows && i < static_cast<int>(lines.size()); ++i)
    Put(r.row + i, r.col, r.cols, lines[static_cast<size_t>(i)], c.enabled ? A_NORMAL : A_DIM);
}

void DrawGroup(const PmWindowInfo& c, const TtyRect& r) {
  if (r.rows >= 2) Border(r, A_NORMAL);
  Heading(r, c.text, false, A_BOLD);
}

void DrawList(const PmWindowInfo& c, const TtyRect& r, bool focused) {
  TtyRect inside = TtyListInside(r);
  if (inside.rows != r.rows) Border(r, focused ? A_BOLD : A_NORMAL);
  LONG count = static_cast<LONG>(c.items.size());
  LONG first = TtyListTop(c.cursor, count, inside.rows);
  bool multiple = (c.style & LS_MULTIPLESEL) != 0;
  for (int i = 0; i < inside.rows && first + i < count; ++i) {
    size_t line = static_cast<size_t>(first + i);
    // In a single-selection list the cursor line is the one that counts.
    bool on = multiple ? line < c.selected.size() && c.selected[line] : static_cast<LONG>(line) == c.cursor;
    std::string mark = multiple ? (on ? "[x] " : "[ ] ") : (on ? "(*) " : "( ) ");
    std::string text = mark + c.items[line];
    text.resize(static_cast<size_t>(std::max(0, inside.cols)), ' ');
    attr_t attr = c.enabled ? A_NORMAL : A_DIM;
    if (static_cast<LONG>(line) == c.cursor) attr |= focused ? A_REVERSE : A_UNDERLINE;
    Put(inside.row + i, inside.col, inside.cols, text, attr);
  }
}

// Returns the cell where the typing cursor stands (row -1: none).
TtyRect DrawEntry(const PmWindowInfo& c, const TtyRect& r, const TtyFocusState& s, bool focused) {
  std::string text = TtyEntryText(c, s);
  size_t caret = TtyEntryCaret(c, s);
  size_t first = TtyEntryFirstShown(caret, r.cols);
  std::string shown = text.substr(first);
  shown.resize(static_cast<size_t>(std::max(0, r.cols)), '_');
  Put(r.row, r.col, r.cols, shown, c.enabled ? A_NORMAL : A_DIM);
  if (!focused) return TtyRect{-1, 0, 0, 0};
  TtyRect cursor{r.row, r.col + static_cast<int>(caret - first), 1, 1};
  Put(cursor.row, cursor.col, 1, shown.substr(caret - first, 1), A_REVERSE);
  return cursor;
}

void DrawSlider(const PmWindowInfo& c, const TtyRect& r) {
  int inner = std::max(0, r.cols - 2);
  long filled = c.shaftLength > 0 ? std::clamp<long>(long(c.arm) * inner / c.shaftLength, 0, inner) : 0;
  std::string bar(1, '[');
  bar.append(static_cast<size_t>(filled), '#');
  bar.append(static_cast<size_t>(inner - filled), '.');
  bar += ']';
  Put(r.row, r.col, r.cols, bar, A_NORMAL);
}

void HalfBlock(int row, int col, int fg, int bg) {
  if (row < 0 || row >= LINES || col < 0 || col >= COLS) return;
  int pair = alloc_pair(fg, bg);
  cchar_t cell;
  wchar_t glyph[2] = {L'\u2580', 0};
  setcchar(&cell, glyph, A_NORMAL, 0, &pair);
  mvadd_wch(row, col, &cell);
}

void DrawBitmap(const PmWindowInfo& c, const TtyRect& r) {
  if (c.bitmap && has_colors() && TtyUnicode) {
    std::vector<TtyHalfCell> cells = TtyScaleBitmap(*c.bitmap, r.rows, r.cols);
    for (int y = 0; y < r.rows; ++y)
      for (int x = 0; x < r.cols; ++x) {
        const TtyHalfCell& cell = cells[static_cast<size_t>(y * r.cols + x)];
        HalfBlock(r.row + y, r.col + x, TtyNearestColour(cell.upper, COLORS), TtyNearestColour(cell.lower, COLORS));
      }
    return;
  }
  Border(r, A_DIM);
  std::string size = c.bitmap ? "bitmap " + std::to_string(c.bitmap->cx) + "x" + std::to_string(c.bitmap->cy)
                              : "bitmap";
  Put(r.row + r.rows / 2, r.col + std::max(1, (r.cols - static_cast<int>(size.size())) / 2), r.cols - 2, size,
      A_DIM);
}

TtyRect DrawControl(const PmWindowInfo& c, const TtyRect& r, const TtyFocusState& s, bool focused) {
  switch (c.kind) {
    case PmKindButton: DrawButton(r, c.text, ControlAttr(c, focused) | ((c.style & BS_DEFAULT) ? A_BOLD : 0)); break;
    case PmKindText: DrawText(c, r); break;
    case PmKindGroupBox: DrawGroup(c, r); break;
    case PmKindEntry: return DrawEntry(c, r, s, focused);
    case PmKindList: DrawList(c, r, focused); break;
    case PmKindSlider: DrawSlider(c, r); break;
    case PmKindBitmap: DrawBitmap(c, r); break;
    default: break;
  }
  return TtyRect{-1, 0, 0, 0};
}

void DrawMessageBox(const PmWindowInfo& box, size_t index, const TtyLayout& layout, TtyFocusState* s,
                    bool active) {
  const TtyRect& r = layout.rects[index];
  DrawBox(r, box.caption, active);
  auto lines = layout.boxLines.find(index);
  if (lines != layout.boxLines.end())
    for (size_t i = 0; i < lines->second.size(); ++i)
      Put(r.row + 1 + static_cast<int>(i), r.col + 2, r.cols - 4, lines->second[i], A_NORMAL);
  auto buttons = layout.boxButtons.find(index);
  if (buttons == layout.boxButtons.end()) return;
  int focus = TtyBoxFocus(s, box);
  for (size_t i = 0; i < buttons->second.size(); ++i) {
    const TtyBoxButton& b = buttons->second[i];
    Put(b.rect.row, b.rect.col, b.rect.cols, b.label, active && static_cast<int>(i) == focus ? A_REVERSE : A_NORMAL);
  }
}

// The keys, on the screen's last row, for whoever meets the display for the
// first time; windows drawn over it hide it.
void DrawKeyHints() {
  static const std::string hints = " Tab: next control   Space: mark a line   Enter: press   Esc: close";
  Put(LINES - 1, 0, COLS, hints, A_DIM);
}

}  // namespace

void TtyDraw(const std::vector<PmWindowInfo>& w, const TtyLayout& layout, TtyFocusState* s) {
  erase();
  DrawKeyHints();
  int active = TtyActiveWindow(w);
  int focus = active >= 0 && w[active].kind == PmKindFrame ? TtyFocusedControl(w, active, s) : -1;
  TtyRect cursor{-1, 0, 0, 0};
  for (size_t i = 0; i < w.size(); ++i) {
    const PmWindowInfo& win = w[i];
    bool isActive = static_cast<int>(layout.topOf[i]) == active;
    if (win.kind == PmKindMessageBox) DrawMessageBox(win, i, layout, s, isActive);
    else if (win.kind == PmKindFrame && layout.topOf[i] == i) DrawBox(layout.rects[i], win.text, isActive);
    else {
      TtyRect at = DrawControl(win, layout.rects[i], *s, static_cast<int>(i) == focus);
      if (at.row >= 0) cursor = at;
    }
  }
  if (cursor.row >= 0) {
    move(cursor.row, cursor.col);
    curs_set(1);
  } else {
    curs_set(0);
  }
  refresh();
}
