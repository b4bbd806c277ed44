// The displays of the window system: what draws the windows and turns a
// person's actions (or a script's steps) into input.
//
// The window system owns every window; a display only looks at snapshots of
// them and asks for input to be delivered. Three displays exist: "script"
// (headless, platform/display/script*), "tty" (a terminal) and "gui" (a
// graphical one). Which one runs is chosen by TARVEN_DISPLAY at the first
// WinInitialize:
//   TARVEN_DISPLAY=script:FILE   the script display, FILE holds the steps
//   TARVEN_DISPLAY=tty           the text display
//   TARVEN_DISPLAY=gui           the graphical display
//   unset: "gui" when registered and its Probe() says 1, else "tty" when
//   standard input is a terminal, else the program stops with exit code 4.
// Whatever the display, TARVEN_TRANSCRIPT=FILE appends one line per event
// (see platform/display/transcript.h), and TARVEN_RECORD=FILE writes the
// person's input as a script that repeats the run (recorder.h).
//
// Threads: Probe, Open and Close are called on the thread that made the
// first WinInitialize (Close: on the exiting thread). Changed and Beep may be
// called on any thread, never while the window system holds its own lock, so
// a display may take a snapshot or make an input call from inside them.
// Changed comes on the window threads themselves, once for every change (each
// status text, each move of the progress bar), so it should only wake the
// display's own thread, never draw or wait. A display that needs a thread of
// its own (to read keys, to run an event loop) starts it in Open.
#pragma once

#include <string>
#include <vector>

#include "platform/pm.h"

// ---- Registry ------------------------------------------------------------------
struct DisplayOps {
  const char* name;            // "tty", "gui", "script": the TARVEN_DISPLAY word
  int (*Probe)(void);          // 1 when this display can run here (may be nullptr: yes)
  int (*Open)(const char* arg);  // arg: the text after "name:" or ""; 1 on success
  void (*Changed)(void);       // the window tree changed: redraw soon (may be nullptr)
  void (*Beep)(ULONG frequency, ULONG duration);  // may be nullptr
  void (*Close)(int code);     // the process ends with code: give the screen back (may be nullptr)
};

// Makes a display available by its name. Call it from a static initializer of
// the display's own source file, e.g.
//   static const DisplayOps TtyOps = {"tty", TtyProbe, TtyOpen, TtyChanged, TtyBeep, TtyClose};
//   static const int TtyRegistered = (PmRegisterDisplay(&TtyOps), 1);
// The pointer must stay valid for the whole run. Registering a name twice
// keeps the first.
void PmRegisterDisplay(const DisplayOps* ops);

// The display that was opened, or nullptr before the first WinInitialize.
const DisplayOps* PmActiveDisplay(void);

// ---- Snapshots ------------------------------------------------------------------
// The desktop is PM_DESKTOP_CX x PM_DESKTOP_CY pixels, origin at the lower
// left. Dialog units of templates are PM_DLGUNIT_X / PM_DLGUNIT_Y pixels each,
// so a template of 309 x 210 units is 618 x 420 pixels.
#define PM_DESKTOP_CX 1024
#define PM_DESKTOP_CY 768
#define PM_DLGUNIT_X 2
#define PM_DLGUNIT_Y 2

// That is the desktop of the script display (so that runs and transcripts
// stay the same everywhere); the graphical display gives it its screen's
// work area when it opens, before any window is made, and the text display
// its terminal's size in cells of TTY_CELL_PX_X x TTY_CELL_PX_Y pixels, again
// whenever the terminal is resized. A top-level window stands inside the
// desktop: one that would stand outside it, at its template's place, where
// it is moved or when the desktop shrinks, is moved inside, keeping its size
// (one larger than the desktop keeps its top edge on it). A shown window
// that a new size moves is moved on its own thread, as by PmInputMove (its
// dialog is told), but without an input line in the transcript.
void PmSetDesktopSize(LONG cx, LONG cy);
void PmDesktopSize(LONG* cx, LONG* cy);

// What a window is, for drawing. Static texts, group boxes and bitmaps are
// all of class WC_STATIC and are told apart here.
enum PmKind {
  PmKindFrame,       // a dialog (top level); text is its title
  PmKindButton,      // push button; text is its label
  PmKindText,        // static text (DT_WORDBREAK in style: wrap it)
  PmKindGroupBox,    // a frame with its text as the heading
  PmKindEntry,       // entry field; text is its contents, limit its maximum length
  PmKindList,        // list box; items, selected, cursor
  PmKindSlider,      // slider, used as a progress bar; shaft and arm
  PmKindBitmap,      // static bitmap; bitmap points at its pixels (may be nullptr)
  PmKindMessageBox,  // message box (top level); text is the message, caption its title
};

struct PmWindowInfo {
  HWND hwnd = 0;
  HWND parent = 0;          // HWND_DESKTOP for top-level windows, else the dialog
  HWND owner = 0;           // as given to WinDlgBox / WinMessageBox
  unsigned long thread = 0; // the owning thread (the window system's own number)
  ULONG cls = 0;            // WC_* of the window
  PmKind kind = PmKindFrame;
  ULONG id = 0;             // control id (for a dialog: its template id)
  ULONG dialogId = 0;       // template id of the dialog this window is (or is part of); 0 for a message box
  std::string text;
  std::string caption;      // message box title (empty for others)
  bool enabled = true;      // false also when the dialog it belongs to is disabled
  bool visible = true;
  LONG x = 0, y = 0;        // pixels, relative to the parent's lower left corner
  LONG screenX = 0, screenY = 0;  // pixels on the desktop, lower left corner
  LONG cx = 0, cy = 0;      // pixels
  ULONG style = 0;          // WS_* and the class's own bits
  std::string font;         // e.g. "9.WarpSans"; the dialog's when the control has none
  int z = 0;                // top-level windows: 0 is the bottom one; controls: their dialog's
  bool focus = false;       // this control has the focus of its dialog
  // List boxes
  std::vector<std::string> items;
  std::vector<bool> selected;   // one flag per item
  LONG cursor = -1;             // the cursor line, -1 when the list is empty
  // Sliders
  LONG shaftLength = 0;         // pixels
  LONG arm = 0;                 // arm position, 0 .. shaftLength
  // Entry fields
  LONG limit = 0;               // maximum number of characters
  // Bitmaps
  const BITMAPRES* bitmap = nullptr;
  // Frames: the icon given with WM_SETICON (nullptr: none)
  const POINTERRES* icon = nullptr;
  // Message boxes
  ULONG mbStyle = 0;            // MB_* as given to WinMessageBox
  bool systemModal = false;     // MB_SYSTEMMODAL: takes all input until answered
};

// Fills out with every visible top-level window in z-order, bottom first,
// each followed directly by its visible controls (in template order). A
// message box carries its buttons in mbStyle only: MB_OK: OK; MB_OKCANCEL:
// OK, Cancel; MB_RETRYCANCEL: Retry, Cancel; MB_YESNO: Yes, No. Returns the number of entries.
int PmQueryWindows(std::vector<PmWindowInfo>* out);

// 1 when every thread with a message queue is blocked waiting for a message
// (in WinDlgBox's loop, in WinMessageBox, or in a send to another thread)
// with nothing in its queue and no send waiting for it. 0 otherwise, and 0
// when no thread has a queue.
int PmAllThreadsIdle(void);

// Counts up on every change of the window tree; a display may compare it to
// skip a redraw.
unsigned long PmChangeCount(void);

// ---- Input ------------------------------------------------------------------------
// Each call posts an input event to the queue of the window's thread (the
// window system's thread does the work there, as a real one would) and
// returns 1 when the input was accepted, 0 when it was refused: no such
// window, the window is of the wrong kind, it or its dialog is disabled or
// hidden, or a system-modal message box of another window is up. A
// system-modal box itself always takes its answer. The calls do not wait for
// the window's thread to handle the input.
int PmInputPress(HWND button);                      // the button's WM_COMMAND reaches its dialog
int PmInputSelect(HWND list, LONG index, int on);   // select (on 1) or deselect (on 0) a line;
                                                    // index LIT_NONE with on 0 deselects all;
                                                    // in a single-selection list selecting
                                                    // one line deselects the others
int PmInputCursor(HWND list, LONG index);           // move the cursor line
int PmInputSetText(HWND entry, const char* text);   // replace the text; as with typing, the
                                                    // characters beyond the limit are refused
                                                    // and the field keeps the first ones
int PmInputClose(HWND frame);                       // WM_CLOSE to the dialog
int PmInputAnswer(HWND box, ULONG mbid);            // answer a message box: MBID_OK, MBID_YES, ...
                                                    // refused when the box has no such button
int PmInputFocus(HWND control);                     // give a control the focus of its dialog
int PmInputMove(HWND window, LONG x, LONG y);       // a person moved a top-level window (a drag of
                                                    // its title bar) to x, y: as WinSetWindowPos
                                                    // with SWP_MOVE on its own thread, inside the
                                                    // desktop; the dialog is told as for any move
// Esc in a window, alike in every display: a message box takes its last
// answer (No, Cancel, or OK when it has only that); a dialog presses the
// button its template names for Esc, or is closed when it names none and
// has a dialog border (the splash has none). A
// dialog whose default button is disabled is at work (the wizard while it
// copies), and refuses Esc.
int PmInputEscape(HWND window);
