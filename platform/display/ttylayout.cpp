// Dialog pixels onto character cells.
//
// Across, a cell is TTY_CELL_PX_X pixels (4 dialog units; a narrow dialog of
// its own is spread to as few as 3 units a cell). Down, a cell is
// TTY_CELL_PX_Y pixels (8 units), but only where something is shown: the
// controls of a window are gathered into bands of rows, and the empty space
// between bands (the wizard's upper part, margins) shrinks to one row at most.
// A window without a title bar that stands over part of a larger one (the
// splash over the wizard) counts as content of the larger one, so the
// larger one keeps room for it and it is placed in that room.
#include <algorithm>

#include "platform/display/tty.h"

namespace {

struct Member {
  int top = 0, bottom = 0;  // pixels below the interior's top edge
  int rows = 1;
  int row = 0;              // result: rows below the interior's top
};

// Rows below a window's interior top for every member, and the interior's
// height in rows.
int MapRows(std::vector<Member>* members, int heightPx) {
  std::vector<Member*> order;
  for (Member& m : *members) order.push_back(&m);
  std::stable_sort(order.begin(), order.end(), [](Member* a, Member* b) { return a->top < b->top; });
  auto gapRows = [](int gap) { return gap >= TTY_CELL_PX_Y / 2 ? 1 : 0; };
  int row = 0, pos = 0;
  size_t i = 0;
  while (i < order.size()) {
    int start = order[i]->top, end = order[i]->bottom, bandRows = 0;
    row += gapRows(start - pos);
    for (; i < order.size() && order[i]->top < std::max(end, start + 1); ++i) {
      Member* m = order[i];
      m->row = row + (m->top - start) / TTY_CELL_PX_Y;
      bandRows = std::max(bandRows, m->row - row + m->rows);
      end = std::max(end, m->bottom);
    }
    row += bandRows;
    pos = end;
  }
  return row + gapRows(heightPx - pos);
}

bool IsTop(const PmWindowInfo& w) { return w.kind == PmKindFrame || w.kind == PmKindMessageBox; }

// A frame's interior in cells and its controls relative to it.
struct FrameCells {
  int rows = 0, cols = 0;
  std::vector<size_t> controls;
  std::vector<TtyRect> inner;       // per control, relative to the interior
  std::vector<size_t> guests;       // windows standing over this one
  std::vector<TtyRect> guestInner;  // per guest: its box relative to the interior
  int host = -1;                    // the frame this one stands over
  int pxPerCol = TTY_CELL_PX_X;     // pixels a column across
};

int ClampInt(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

// Division rounding down, for places left of or below the desktop.
long long FloorDiv(long long v, long long by) { return v >= 0 ? v / by : -((-v + by - 1) / by); }

Member ControlMember(const PmWindowInfo& frame, const PmWindowInfo& c) {
  Member m;
  m.top = ClampInt(frame.cy - (c.y + c.cy), 0, frame.cy);
  m.bottom = ClampInt(frame.cy - c.y, m.top, frame.cy);
  m.rows = std::max(1, (m.bottom - m.top) / TTY_CELL_PX_Y);
  return m;
}

TtyRect ColumnsOf(LONG x, LONG cx, int interiorCols, int pxPerCol) {
  TtyRect r;
  r.col = ClampInt(x / pxPerCol, 0, std::max(0, interiorCols - 1));
  int right = ClampInt((x + cx) / pxPerCol, r.col + 1, std::max(r.col + 1, interiorCols));
  r.cols = right - r.col;
  return r;
}

// Lays out a frame's controls and guests inside its interior.
void LayOutFrame(const std::vector<PmWindowInfo>& w, size_t top, std::vector<FrameCells>* cells) {
  FrameCells& f = (*cells)[top];
  const PmWindowInfo& frame = w[top];
  f.cols = std::max(1, static_cast<int>(frame.cx / f.pxPerCol));
  std::vector<Member> members;
  for (size_t c : f.controls) members.push_back(ControlMember(frame, w[c]));
  for (size_t g : f.guests) {
    const PmWindowInfo& guest = w[g];
    Member m;
    LONG guestTop = guest.screenY + guest.cy;
    m.top = ClampInt(frame.screenY + frame.cy - guestTop - TTY_CELL_PX_Y, 0, frame.cy);
    m.bottom = ClampInt(frame.screenY + frame.cy - guest.screenY + TTY_CELL_PX_Y, m.top, frame.cy);
    m.rows = (*cells)[g].rows + 2;
    members.push_back(m);
  }
  f.rows = std::max(1, MapRows(&members, frame.cy));
  f.inner.clear();
  for (size_t i = 0; i < f.controls.size(); ++i) {
    const PmWindowInfo& c = w[f.controls[i]];
    TtyRect r = ColumnsOf(c.x, c.cx, f.cols, f.pxPerCol);
    r.row = members[i].row;
    r.rows = members[i].rows;
    f.inner.push_back(r);
  }
  f.guestInner.clear();
  for (size_t i = 0; i < f.guests.size(); ++i) {
    const PmWindowInfo& guest = w[f.guests[i]];
    const FrameCells& g = (*cells)[f.guests[i]];
    TtyRect r;
    r.col = (guest.screenX - frame.screenX) / TTY_CELL_PX_X - 1;
    r.row = members[f.controls.size() + i].row;
    r.rows = g.rows + 2;
    r.cols = g.cols + 2;
    f.guestInner.push_back(r);
  }
}

// A dialog of its own (no guest, no host) that is narrow enough is spread
// wider, so that the texts of its lists (a drive's byte count) fit: the
// fewest pixels a column with which it still fits the screen, but never
// fewer than three quarters of the usual.
int WidePixelsPerColumn(LONG frameCx, int screenCols) {
  int room = std::max(1, screenCols - 4);
  int px = static_cast<int>((frameCx + room - 1) / room);
  return ClampInt(px, TTY_CELL_PX_X * 3 / 4, TTY_CELL_PX_X);
}

bool CentreInside(const PmWindowInfo& inner, const PmWindowInfo& outer) {
  LONG x = inner.screenX + inner.cx / 2, y = inner.screenY + inner.cy / 2;
  return x >= outer.screenX && x < outer.screenX + outer.cx && y >= outer.screenY &&
         y < outer.screenY + outer.cy;
}

// The frame below g that g stands over, or -1. Only a window without a
// title bar (the splash) is part of another: a dialog with one is a window
// of its own, placed by its own place on the desktop, which on a small one
// may well lie over the wizard.
int HostOf(const std::vector<PmWindowInfo>& w, const std::vector<size_t>& tops,
           const std::vector<FrameCells>& cells, size_t gi) {
  const PmWindowInfo& g = w[tops[gi]];
  if (g.style & FS_DLGBORDER) return -1;
  for (size_t hi = gi; hi-- > 0;) {
    const PmWindowInfo& h = w[tops[hi]];
    if (h.kind != PmKindFrame || cells[tops[hi]].host >= 0) continue;
    if (CentreInside(g, h) && static_cast<long long>(g.cx) * g.cy < static_cast<long long>(h.cx) * h.cy)
      return static_cast<int>(tops[hi]);
  }
  return -1;
}

// A top-level box placed where its desktop position puts it, inside the
// screen. The desktop is the screen, a cell to TTY_CELL_PX_X x TTY_CELL_PX_Y
// pixels; a box is centred where its window's centre is, since its rows
// are fewer than its pixels would make them.
TtyRect PlaceOnScreen(const PmWindowInfo& win, int rows, int cols, const TtyLayout& layout) {
  TtyRect r;
  r.rows = rows;
  r.cols = cols;
  long long desktopCy = static_cast<long long>(layout.screenRows) * TTY_CELL_PX_Y;
  long long centreX = win.screenX + win.cx / 2;
  long long centreDown = desktopCy - (win.screenY + win.cy / 2);
  int col = static_cast<int>(FloorDiv(centreX, TTY_CELL_PX_X)) - cols / 2;
  int row = static_cast<int>(FloorDiv(centreDown, TTY_CELL_PX_Y)) - rows / 2;
  r.col = ClampInt(col, 0, std::max(0, layout.screenCols - cols));
  r.row = ClampInt(row, 0, std::max(0, layout.screenRows - rows));
  return r;
}

void LayOutMessageBox(const PmWindowInfo& box, size_t index, TtyLayout* layout) {
  std::vector<TtyBoxButton> buttons = TtyBoxButtonsOf(box.mbStyle);
  int buttonsWidth = 0;
  for (const TtyBoxButton& b : buttons) buttonsWidth += static_cast<int>(b.label.size()) + 2;
  int longest = 0;
  for (const std::string& line : TtyWrap(box.text, 1 << 20, false))
    longest = std::max(longest, static_cast<int>(line.size()));
  int width = std::max({longest, buttonsWidth, static_cast<int>(box.caption.size()) + 2, 20});
  width = std::max(1, std::min(width, layout->screenCols - 4));
  std::vector<std::string> lines = TtyWrap(box.text, width, true);
  size_t most = static_cast<size_t>(std::max(1, layout->screenRows - 4));
  if (lines.size() > most) lines.resize(most);
  TtyRect r;
  r.rows = static_cast<int>(lines.size()) + 4;
  r.cols = width + 4;
  r.row = std::max(0, (layout->screenRows - r.rows) / 2);
  r.col = std::max(0, (layout->screenCols - r.cols) / 2);
  int col = r.col + (r.cols - buttonsWidth + 2) / 2;
  for (TtyBoxButton& b : buttons) {
    b.rect = TtyRect{r.row + r.rows - 2, col, 1, static_cast<int>(b.label.size())};
    col += b.rect.cols + 2;
  }
  layout->rects[index] = r;
  layout->boxLines[index] = lines;
  layout->boxButtons[index] = buttons;
}

}  // namespace

bool TtyRectHolds(const TtyRect& rect, int row, int col) {
  return row >= rect.row && row < rect.row + rect.rows && col >= rect.col && col < rect.col + rect.cols;
}

std::vector<TtyBoxButton> TtyBoxButtonsOf(ULONG mbStyle) {
  switch (mbStyle & 0x000Fu) {
    case MB_OKCANCEL: return {{MBID_OK, "[ OK ]", {}}, {MBID_CANCEL, "[ Cancel ]", {}}};
    case MB_RETRYCANCEL: return {{MBID_RETRY, "[ Retry ]", {}}, {MBID_CANCEL, "[ Cancel ]", {}}};
    case MB_YESNO: return {{MBID_YES, "[ Yes ]", {}}, {MBID_NO, "[ No ]", {}}};
    default: return {{MBID_OK, "[ OK ]", {}}};
  }
}

TtyLayout TtyLayOut(const std::vector<PmWindowInfo>& w, int screenRows, int screenCols) {
  TtyLayout layout;
  layout.screenRows = screenRows;
  layout.screenCols = screenCols;
  layout.rects.resize(w.size());
  layout.topOf.resize(w.size());
  std::vector<FrameCells> cells(w.size());
  std::vector<size_t> tops;
  for (size_t i = 0; i < w.size(); ++i) {
    if (IsTop(w[i]) || tops.empty()) tops.push_back(i);
    else cells[tops.back()].controls.push_back(i);
    layout.topOf[i] = tops.back();
  }
  // Own layouts first (a guest's size is needed by its host), bottom up.
  for (size_t t : tops)
    if (w[t].kind == PmKindFrame) LayOutFrame(w, t, &cells);
  for (size_t gi = 0; gi < tops.size(); ++gi) {
    if (w[tops[gi]].kind != PmKindFrame) continue;
    int host = HostOf(w, tops, cells, gi);
    cells[tops[gi]].host = host;
    if (host >= 0) cells[host].guests.push_back(tops[gi]);
  }
  for (size_t t : tops)
    if (!cells[t].guests.empty()) LayOutFrame(w, t, &cells);
  for (size_t t : tops) {
    FrameCells& f = cells[t];
    if (w[t].kind != PmKindFrame || f.host >= 0 || !f.guests.empty()) continue;
    int px = WidePixelsPerColumn(w[t].cx, screenCols);
    if (px == f.pxPerCol) continue;
    f.pxPerCol = px;
    LayOutFrame(w, t, &cells);
  }
  for (size_t gi = 0; gi < tops.size(); ++gi) {
    size_t t = tops[gi];
    if (w[t].kind == PmKindMessageBox) {
      LayOutMessageBox(w[t], t, &layout);
      continue;
    }
    const FrameCells& f = cells[t];
    if (f.host < 0) {
      layout.rects[t] = PlaceOnScreen(w[t], f.rows + 2, f.cols + 2, layout);
      continue;
    }
    const FrameCells& h = cells[f.host];
    size_t slot = std::find(h.guests.begin(), h.guests.end(), t) - h.guests.begin();
    TtyRect r = h.guestInner[slot];
    const TtyRect& hr = layout.rects[f.host];
    r.row = ClampInt(hr.row + 1 + r.row, 0, std::max(0, screenRows - r.rows));
    r.col = ClampInt(hr.col + 1 + r.col, 0, std::max(0, screenCols - r.cols));
    layout.rects[t] = r;
  }
  for (size_t t : tops) {
    const FrameCells& f = cells[t];
    for (size_t i = 0; i < f.controls.size(); ++i) {
      TtyRect r = f.inner[i];
      r.row += layout.rects[t].row + 1;
      r.col += layout.rects[t].col + 1;
      layout.rects[f.controls[i]] = r;
    }
  }
  return layout;
}

int TtyTooSmall(const TtyLayout& layout, int* rows, int* cols) {
  *rows = *cols = 0;
  for (size_t i = 0; i < layout.rects.size(); ++i) {
    if (layout.topOf[i] != i) continue;
    *rows = std::max(*rows, layout.rects[i].rows);
    *cols = std::max(*cols, layout.rects[i].cols);
  }
  return *rows > layout.screenRows || *cols > layout.screenCols ? 1 : 0;
}
