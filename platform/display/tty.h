// The text display: the window tree drawn into a character terminal and the
// terminal's keys and clicks turned into input of the window system.
//
// The parts that decide (where a window goes, which control has the focus,
// what a key does) work on snapshots alone and touch neither the terminal nor
// the window system, so they can be tried without either:
//   ttylayout.cpp  dialog pixels onto character cells
//   ttytext.cpp    wrapping texts into lines of cells
//   ttykeys.cpp    the active window, the focus, keys and clicks into actions
//   ttybitmap.cpp  a bitmap scaled down into half-block cells
// The parts that act: ttydraw.cpp (curses drawing), ttyinput.cpp (actions
// into input calls) and tty.cpp (the display's thread and its registration).
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "platform/display/display.h"

// ---- Registration ----------------------------------------------------------------
// The text display's operations. A program that links the platform library
// keeps the text display only when something refers to this (the registering
// object is otherwise left out by the linker); the display selection does.
const DisplayOps* TtyDisplay(void);

// ---- Layout ----------------------------------------------------------------------
// A rectangle of character cells, row 0 at the top of the terminal.
struct TtyRect {
  int row = 0, col = 0, rows = 0, cols = 0;
};

bool TtyRectHolds(const TtyRect& rect, int row, int col);

// Pixels of a dialog per character cell: a cell is 4 x 8 dialog units, and
// the desktop is the terminal at this scale.
#define TTY_CELL_PX_X 8
#define TTY_CELL_PX_Y 16

// Where every window of a snapshot goes. rects[i] belongs to windows[i]; a
// top-level window's rectangle includes its border, a control's lies inside
// its dialog's border. Message boxes, which have no controls of their own,
// carry their text lines and buttons here.
struct TtyBoxButton {
  ULONG mbid = 0;
  std::string label;
  TtyRect rect;
};

struct TtyLayout {
  int screenRows = 0, screenCols = 0;
  std::vector<TtyRect> rects;
  std::vector<size_t> topOf;                         // index of each entry's top-level window
  std::map<size_t, std::vector<std::string>> boxLines;    // message box index: its text
  std::map<size_t, std::vector<TtyBoxButton>> boxButtons; // message box index: its buttons
};

TtyLayout TtyLayOut(const std::vector<PmWindowInfo>& windows, int screenRows, int screenCols);

// 1 when a top-level window of the layout is larger than the screen, which
// then cuts it off; *rows and *cols: the most rows and columns any needs.
int TtyTooSmall(const TtyLayout& layout, int* rows, int* cols);

// The buttons of a message box by its style: OK; OK, Cancel; Yes, No.
std::vector<TtyBoxButton> TtyBoxButtonsOf(ULONG mbStyle);

// ---- Texts -----------------------------------------------------------------------
// The text cut into lines of at most width cells at its line feeds; longer
// lines are broken between words when wordBreak is set (inside a word only
// when one word is longer than a line), else cut after width cells.
std::vector<std::string> TtyWrap(const std::string& text, int width, bool wordBreak);

// The text as it may go to the terminal: the window texts come from the
// program and its settings (outside input) in codePage, not the terminal's
// encoding, and must not carry control sequences. Each byte becomes its
// character in UTF-8 (one cell each) when the terminal is unicode; a
// control, a byte the page has no character for, or any byte above 127 on
// a terminal that is not unicode is shown as '?'.
std::string TtyPrintable(const std::string& text, unsigned codePage, bool unicode);

// The first line of a list shown in a window of rows lines so that the cursor
// line stays in view.
LONG TtyListTop(LONG cursor, LONG count, int rows);

// The lines of a list's rectangle that show items: inside its border when it
// has room for one.
TtyRect TtyListInside(const TtyRect& rect);

// ---- The terminal ---------------------------------------------------------------
// Why a terminal of type term (the TERM setting, nullptr when unset) cannot
// show the text display, or nullptr when it can as far as its name tells.
const char* TtyTerminalFault(const char* term);

// ---- Focus and keys --------------------------------------------------------------
enum TtyKeyKind {
  TtyKeyTab, TtyKeyBackTab, TtyKeyUp, TtyKeyDown, TtyKeyLeft, TtyKeyRight, TtyKeyPageUp, TtyKeyPageDown,
  TtyKeyHome, TtyKeyEnd, TtyKeySpace, TtyKeyEnter, TtyKeyEscape, TtyKeyBackspace, TtyKeyDelete,
  TtyKeyChar,   // a printable character in ch
  TtyKeyClick,    // a press of the first mouse button at row, col
  TtyKeyRelease,  // its release at row, col (the end of a drag)
};

struct TtyKey {
  TtyKeyKind kind = TtyKeyTab;
  char ch = 0;
  int row = 0, col = 0;
};

// What the display asks of the window system for a key.
// Esc is left to the window system (PmInputEscape), so that it does the same
// in every display.
enum TtyActionKind {
  TtyDoPress, TtyDoSelect, TtyDoCursor, TtyDoSetText, TtyDoClose, TtyDoAnswer, TtyDoFocus, TtyDoEscape,
  TtyDoMove,  // a top-level window to x, y pixels on the desktop
};

struct TtyAction {
  TtyActionKind kind = TtyDoPress;
  HWND hwnd = 0;
  LONG index = 0;     // list line
  int on = 0;         // select or deselect
  ULONG mbid = 0;     // message box answer
  std::string text;   // entry field text
  LONG x = 0, y = 0;  // a move's place
};

// What the display remembers between keys: the focus it shows in each window
// (message boxes: the index of a button) and the text being typed into an
// entry field, which runs ahead of the snapshots while input is on its way,
// with the place in it where typing goes (0: before the first character).
struct TtyFocusState {
  std::map<HWND, HWND> control;
  std::map<HWND, int> boxButton;
  HWND editing = 0;
  std::string editText;
  size_t editCaret = 0;
  // A press on a title bar: the window dragged and the cell it was taken at.
  HWND dragging = 0;
  int dragRow = 0, dragCol = 0;
};

// The index of the button that has the focus in a message box; a box seen
// for the first time starts on its default button.
int& TtyBoxFocus(TtyFocusState* s, const PmWindowInfo& box);

// The index of the window that takes the keys: a system-modal message box
// when one is up (the top-most), else the top-most enabled window with a
// control that takes input (message boxes always do). -1 when none does.
int TtyActiveWindow(const std::vector<PmWindowInfo>& windows);

// 1 for an enabled button, list or entry field: the controls Tab visits.
int TtyTakesFocus(const PmWindowInfo& control);

// The index of the control with the focus in the dialog at index top: the
// one remembered, else the one the snapshot marks, else the first that
// takes it; -1 when no control takes the focus. While the remembered one is
// disabled, the dialog's default button has it where that takes it (Next
// on the first page, after "< Back" was pressed); else the focus waits on
// the disabled control (Next while files are copied), so that an Enter
// typed ahead presses no other button (Cancel would stop the copy). It
// comes back with the control; Tab goes on from it.
int TtyFocusedControl(const std::vector<PmWindowInfo>& windows, size_t top, TtyFocusState* state);

// The text an entry field shows: what is being typed into it, else its own.
std::string TtyEntryText(const PmWindowInfo& entry, const TtyFocusState& state);
// Where typing goes in that text: the caret while it is being edited, else
// its end.
size_t TtyEntryCaret(const PmWindowInfo& entry, const TtyFocusState& state);
// The first character a field cols cells wide shows: a longer text scrolls
// so that the caret stays in view, with the last cell kept for a caret at
// the end.
size_t TtyEntryFirstShown(size_t caret, int cols);

// The actions for one key on the snapshot as laid out; changes the
// remembered focus and typing as the key asks.
std::vector<TtyAction> TtyHandleKey(const std::vector<PmWindowInfo>& windows, const TtyLayout& layout,
                                    TtyFocusState* state, const TtyKey& key);

// 1 when the snapshot shows what the actions asked for: list cursors where
// they were put, lines selected or not, entry texts set (or their windows
// gone). Input reaches a window's thread later than it is asked for; the
// display waits for this before it decides on the next key, so that a quick
// run of keys does not work on a stale picture.
int TtyActionsShown(const std::vector<PmWindowInfo>& windows, const std::vector<TtyAction>& actions);

// ---- Bitmaps ---------------------------------------------------------------------
struct TtyRgb {
  BYTE r = 0, g = 0, b = 0;
};

// One cell of a bitmap drawn with the upper half block: the colour of its
// upper and of its lower half.
struct TtyHalfCell {
  TtyRgb upper, lower;
};

// The bitmap scaled down (never up) into a grid of rows x cols cells, two
// pixel rows a cell, keeping its proportions within the grid. The result has
// rows * cols cells, row by row from the top; cells outside the picture are
// black. Each half takes the average colour of the pixels it covers.
std::vector<TtyHalfCell> TtyScaleBitmap(const BITMAPRES& bitmap, int rows, int cols);

// The nearest terminal colour: of the 256-colour palette (16 system colours,
// the 6x6x6 cube, the grey ramp; the cube and ramp only are chosen) when
// colours is 256 or more, else of the 8 basic colours.
int TtyNearestColour(const TtyRgb& rgb, int colours);

// ---- Drawing and input (curses; only the display's thread calls these) ------------
// Set when the terminal takes UTF-8, so that bitmaps can be drawn in half blocks.
extern bool TtyUnicode;

void TtyDraw(const std::vector<PmWindowInfo>& windows, const TtyLayout& layout, TtyFocusState* state);
// Carries out the actions through the window system's input calls; 0 when
// one was refused.
int TtyPerform(const std::vector<TtyAction>& actions);
