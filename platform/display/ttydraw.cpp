// The window tree drawn with curses, bottom window first.
#include <curses.h>

#include <algorithm>

#include "platform/codepage.h"
#include "platform/display/fittext.h"
#include "platform/display/textcodepage.h"
#include "platform/display/tty.h"

// Turns a snapshot and its layout into curses calls. TtyDraw clears the screen, finds the active
// window and the focused control, then paints the entries in snapshot order, so that later windows
// cover earlier ones; DrawControl picks the painter by kind. Texts go out through Put, which clips
// them to the screen. A focused entry field hands back the cell of its typing cursor, which is
// placed once all painting is over. Curses must have been started first, which is also when this
// flag is set; DrawBitmap reads it.
bool TtyUnicode = false;

namespace {

const char* Ellipsis() { return TtyUnicode ? "\u2026" : "..."; }

// A window's text (in the window texts' code page) as the terminal shows it.
std::string Shown(const std::string& text) { return TtyPrintable(text, WindowTextCodePage(), TtyUnicode); }

// The UTF-8 of shown from its cell skip on, at most cells of it, as the
// wide characters curses draws.
std::wstring CellsOf(const std::string& shown, size_t skip, size_t cells) {
  std::wstring out;
  for (size_t at = 0, cell = 0; at < shown.size() && out.size() < cells; ++cell) {
    size_t taken;
    unsigned character = NextUtf8Character(shown.data() + at, shown.size() - at, &taken);
    at += taken;
    if (cell >= skip) out += static_cast<wchar_t>(character);
  }
  return out;
}

// Text already made printable, cut to the cells it has.
void PutShown(int row, int col, int width, const std::string& shown, attr_t attr) {
  if (row < 0 || row >= LINES || width <= 0) return;
  size_t skip = 0;
  if (col < 0) {
    skip = static_cast<size_t>(-col);
    width += col;
    col = 0;
  }
  int room = std::min(width, COLS - col);
  if (room <= 0) return;
  std::wstring cells = CellsOf(shown, skip, static_cast<size_t>(room));
  if (cells.empty()) return;
  attron(attr);
  mvaddnwstr(row, col, cells.c_str(), static_cast<int>(cells.size()));
  attroff(attr);
}

void Put(int row, int col, int width, const std::string& text, attr_t attr) {
  PutShown(row, col, width, Shown(text), attr);
}

// A line of printable text that ends in an ellipsis when it is longer than
// its room, padded with blanks to the whole width when pad is set.
void PutFittedShown(int row, int col, int width, const std::string& shown, attr_t attr, bool pad = false) {
  if (row < 0 || row >= LINES || width <= 0 || col >= COLS) return;
  int room = std::min(width, COLS - std::max(col, 0)) + std::min(col, 0);
  if (room <= 0) return;
  std::string fitted = PmFitLine(shown, room, PmCellsOf, Ellipsis());
  if (pad) fitted.append(static_cast<size_t>(std::max(0.0, room - PmCellsOf(fitted))), ' ');
  PutShown(row, std::max(col, 0), room, fitted, attr);
}

void PutFitted(int row, int col, int width, const std::string& text, attr_t attr, bool pad = false) {
  PutFittedShown(row, col, width, Shown(text), attr, pad);
}

// Painting blanks is what hides the windows underneath.
void Fill(const TtyRect& r, attr_t attr) {
  std::string blank(static_cast<size_t>(std::max(0, r.cols)), ' ');
  for (int row = r.row; row < r.row + r.rows; ++row) Put(row, r.col, r.cols, blank, attr);
}

void Border(const TtyRect& r, attr_t attr) {
  // Anything smaller has no room for four separate corners.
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
  std::string fitted = PmFitLine(Shown(text), r.cols - 4, PmCellsOf, Ellipsis());
  int width = static_cast<int>(PmCellsOf(fitted)) + 2;
  int col = centred ? r.col + (r.cols - width) / 2 : r.col + 1;
  PutFittedShown(r.row, col, width, " " + fitted + " ", attr);
}

void DrawBox(const TtyRect& r, const std::string& title, bool active) {
  Fill(r, A_NORMAL);
  Border(r, active ? A_BOLD : A_NORMAL);
  Heading(r, title, true, active ? A_REVERSE : A_NORMAL);
}

// A label filling the rectangle's first row, in brackets while the button
// takes input: a disabled one has none, so that it looks disabled on a
// terminal that cannot draw faint text.
void DrawButton(const TtyRect& r, const std::string& label, bool enabled, attr_t attr) {
  int inner = std::max(0, r.cols - 2);
  std::string text = PmFitLine(Shown(label), inner, PmCellsOf, Ellipsis());
  int pad = inner - static_cast<int>(PmCellsOf(text));
  std::string shown(1, enabled ? '[' : ' ');
  shown.append(static_cast<size_t>(pad / 2), ' ');
  shown += text;
  shown.append(static_cast<size_t>(pad - pad / 2), ' ');
  shown += enabled ? ']' : ' ';
  PutFittedShown(r.row, r.col, r.cols, shown, attr);
}

attr_t ControlAttr(const PmWindowInfo& c, bool focused) {
  // A disabled control is dim even if it has the focus.
  if (!c.enabled) return A_DIM;
  return focused ? A_REVERSE : A_NORMAL;
}

// A text on one row keeps its lines whole up to their ellipsis (the status
// line keeps its count); a text wrapped over more rows than it has ends in
// one on its last row.
void DrawText(const PmWindowInfo& c, const TtyRect& r) {
  bool wrap = (c.style & DT_WORDBREAK) || r.rows > 1;
  std::vector<std::string> lines = TtyWrap(c.text, wrap ? r.cols : 1 << 20, wrap);
  attr_t attr = c.enabled ? A_NORMAL : A_DIM;
  for (int i = 0; i < r.rows && i < static_cast<int>(lines.size()); ++i) {
    std::string line = Shown(lines[static_cast<size_t>(i)]);
    bool more = i == r.rows - 1 && static_cast<int>(lines.size()) > r.rows;
    if (more) line = PmFitLine(line + " " + Ellipsis(), r.cols, PmCellsOf, Ellipsis());
    PutFittedShown(r.row + i, r.col, r.cols, line, attr);
  }
}

void DrawGroup(const PmWindowInfo& c, const TtyRect& r) {
  if (r.rows >= 2) Border(r, A_NORMAL);
  Heading(r, c.text, false, A_BOLD);
}

// A list that scrolls shows it at its right edge, on its border where it has
// one: a mark at the top while lines stand above, at the bottom while lines
// stand below.
void DrawScrollMarks(const TtyRect& r, const TtyRect& inside, bool above, bool below) {
  bool bordered = inside.rows != r.rows;
  int col = bordered ? r.col + r.cols - 1 : inside.col + inside.cols - 1;
  int bottom = inside.row + inside.rows - 1;
  auto mark = [&](int row, const char* glyph) {
    if (row < 0 || row >= LINES || col < 0 || col >= COLS) return;
    attron(A_BOLD);
    mvaddstr(row, col, glyph);  // the display's own glyph, not a window's text
    attroff(A_BOLD);
  };
  if (above) mark(inside.row, TtyUnicode ? "\u25B2" : "^");
  if (below) mark(bottom, TtyUnicode ? "\u25BC" : "v");
}

void DrawList(const PmWindowInfo& c, const TtyRect& r, bool focused) {
  TtyRect inside = TtyListInside(r);
  // Without a border the marks take the lines' last column.
  bool marks = inside.rows == r.rows && static_cast<LONG>(c.items.size()) > inside.rows;
  if (inside.rows != r.rows) Border(r, focused ? A_BOLD : A_NORMAL);
  LONG count = static_cast<LONG>(c.items.size());
  LONG first = TtyListTop(c.cursor, count, inside.rows);
  bool multiple = (c.style & LS_MULTIPLESEL) != 0;
  for (int i = 0; i < inside.rows && first + i < count; ++i) {
    size_t line = static_cast<size_t>(first + i);
    // In a single-selection list the cursor line is the one that counts.
    bool on = multiple ? line < c.selected.size() && c.selected[line] : static_cast<LONG>(line) == c.cursor;
    std::string mark = multiple ? (on ? "[x] " : "[ ] ") : (on ? "(*) " : "( ) ");
    attr_t attr = c.enabled ? A_NORMAL : A_DIM;
    if (static_cast<LONG>(line) == c.cursor) attr |= focused ? A_REVERSE : A_UNDERLINE;
    PutFitted(inside.row + i, inside.col, inside.cols - (marks ? 1 : 0), mark + c.items[line], attr, true);
  }
  DrawScrollMarks(r, inside, first > 0, first + inside.rows < count);
}

// Returns the cell where the typing cursor stands (row -1: none).
TtyRect DrawEntry(const PmWindowInfo& c, const TtyRect& r, const TtyFocusState& s, bool focused) {
  std::string text = TtyEntryText(c, s);
  size_t caret = TtyEntryCaret(c, s);
  size_t first = TtyEntryFirstShown(caret, r.cols);
  std::string shown = text.substr(first);
  // Underscores show the free room and also give a caret at the end of the text a character to
  // highlight.
  shown.resize(static_cast<size_t>(std::max(0, r.cols)), '_');
  Put(r.row, r.col, r.cols, shown, c.enabled ? A_NORMAL : A_DIM);
  if (!focused) return TtyRect{-1, 0, 0, 0};
  TtyRect cursor{r.row, r.col + static_cast<int>(caret - first), 1, 1};
  Put(cursor.row, cursor.col, 1, shown.substr(caret - first, 1), A_REVERSE);
  return cursor;
}

void DrawSlider(const PmWindowInfo& c, const TtyRect& r) {
  int inner = std::max(0, r.cols - 2);
  // Arm 60 on a shaft of 240 with 20 inner cells fills 5. The clamp keeps both append counts below
  // from going negative when the arm lies outside the shaft; a shaft of zero gives an empty bar.
  long filled = c.shaftLength > 0 ? std::clamp<long>(long(c.arm) * inner / c.shaftLength, 0, inner) : 0;
  std::string bar(1, '[');
  bar.append(static_cast<size_t>(filled), '#');
  bar.append(static_cast<size_t>(inner - filled), '.');
  bar += ']';
  Put(r.row, r.col, r.cols, bar, A_NORMAL);
}

void HalfBlock(int row, int col, int fg, int bg) {
  if (row < 0 || row >= LINES || col < 0 || col >= COLS) return;
  // The glyph's foreground colours the upper half and its background the lower. alloc_pair returns
  // the existing pair when these two colours already have one. The pair goes to setcchar through
  // its last argument, as an int, because the short argument could not hold large pair numbers.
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
  // A terminal that cannot draw pictures leaves the place blank.
}

TtyRect DrawControl(const PmWindowInfo& c, const TtyRect& r, const TtyFocusState& s, bool focused) {
  switch (c.kind) {
    case PmKindButton:
      DrawButton(r, c.text, c.enabled, ControlAttr(c, focused) | ((c.style & BS_DEFAULT) && c.enabled ? A_BOLD : 0));
      break;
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
  static const std::string hints = " Tab: next control   Space: mark a line   Enter: press   Esc: cancel";
  Put(LINES - 1, 0, COLS, hints, A_DIM);
}

// Over everything, on the first row: the terminal is smaller than a window,
// which is cut off until the terminal grows (a resize draws anew).
void DrawTooSmall(const TtyLayout& layout) {
  int rows = 0, cols = 0;
  if (!TtyTooSmall(layout, &rows, &cols)) return;
  // Short, so that it reads whole in the smallest terminal.
  std::string notice = "Terminal too small: needs " + std::to_string(cols) + "x" + std::to_string(rows);
  PutFitted(0, 0, COLS, notice, A_REVERSE | A_BOLD, true);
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
  DrawTooSmall(layout);
  if (cursor.row >= 0) {
    move(cursor.row, cursor.col);
    curs_set(1);
  } else {
    curs_set(0);
  }
  refresh();
}
