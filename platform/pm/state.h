// The window system's own state, shared by its parts (not for callers).
//
// One lock guards everything: windows, queues, z-order. No window procedure
// and no display call runs while it is held. Each thread with a queue sleeps
// on its own condition variable and is woken for anything put into its
// queue: sent messages (answered before anything else), posted messages and
// input events of a display (in arrival order).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/pm.h"

struct PmQueue;

// A message sent from one thread to a window of another; the sender waits
// until done is set.
struct PmSend {
  HWND hwnd = 0;
  ULONG msg = 0;
  MPARAM mp1 = nullptr, mp2 = nullptr;
  MRESULT result = nullptr;
  bool done = false;
  PmQueue* from = nullptr;
};

enum PmInputKind {
  InputPress, InputSelect, InputCursor, InputSetText, InputClose, InputAnswer, InputFocus, InputMove
};

// One entry of a queue: a posted message, or an input event of a display.
struct PmQueued {
  HWND hwnd = 0;
  ULONG msg = 0;
  MPARAM mp1 = nullptr, mp2 = nullptr;
  bool input = false;
  PmInputKind kind = InputPress;
  LONG index = 0;
  int on = 0;
  std::string text;
  LONG x = 0, y = 0;  // InputMove
};

struct PmQueue {
  HMQ hmq = 0;
  HAB hab = 0;
  unsigned long thread = 0;
  std::deque<PmQueued> posted;
  std::deque<PmSend*> sends;
  std::condition_variable wake;
  std::atomic<unsigned long> wakes{0};  // counts PmWakeLocked calls
  bool waiting = false;  // blocked for lack of anything to handle
  int modal = 0;         // WinDlgBox and WinMessageBox calls under way on this thread
};

struct PmWindow {
  HWND hwnd = 0;
  HWND parent = 0;
  HWND owner = 0;
  PmQueue* queue = nullptr;
  ULONG cls = 0;
  PmKind kind = PmKindFrame;
  ULONG id = 0;
  ULONG dialogId = 0;
  std::string text;
  std::string caption;
  bool enabled = true;
  bool visible = false;
  LONG x = 0, y = 0, cx = 0, cy = 0;
  ULONG style = 0;
  std::string font;
  PFNWP proc = nullptr;       // dialogs: the dialog procedure
  std::vector<HWND> children; // dialogs: the controls, in template order
  HWND focus = 0;             // dialogs: the control with the focus
  ULONG escapeId = 0;         // dialogs: the button Esc presses (0: Esc closes)
  bool ended = false;         // dialogs: dismissed; message boxes: answered
  ULONG result = 0;           // the dismissal's result, the box's answer
  const POINTERRES* icon = nullptr;
  std::vector<std::string> items;  // list boxes
  std::vector<bool> selected;
  LONG cursor = -1;
  LONG shaft = 0, arm = 0;         // sliders
  LONG limit = 0;                  // entry fields
  const BITMAPRES* bitmap = nullptr;
  ULONG mbStyle = 0;               // message boxes
};

struct PmSystem {
  std::mutex lock;
  std::map<HWND, std::unique_ptr<PmWindow>> windows;
  std::vector<HWND> zorder;  // top-level windows, bottom first
  std::vector<PmQueue*> queues;
  HWND nextHandle = 0x10000;
  unsigned long nextThread = 1;
  const RESOURCES* resources = nullptr;
};

// The one window system. It lives until the process ends (never destroyed,
// so threads still blocked in it at exit find it intact).
PmSystem& Pm();

// The calling thread's queue, nullptr when it has none.
PmQueue*& PmThreadQueue();
HAB& PmThreadAnchor();
// Threads started by the runtime that have no queue yet (pm/startingthreads).
int PmThreadsStarting(void);

// With the lock held: the window of a handle, nullptr for none.
PmWindow* PmFind(HWND hwnd);
// With the lock held: the dialog a window is or belongs to (nullptr for none).
PmWindow* PmDialogOf(PmWindow* w);
// With the lock held: enabled itself and in an enabled dialog.
bool PmTakesInput(PmWindow* w);
// With the lock held: a system-modal message box that is up, other than w.
bool PmOtherSystemModalUp(PmWindow* w);
// With the lock held: removes a window and its controls.
void PmDestroyLocked(HWND hwnd);
void PmRaiseLocked(HWND hwnd);
// With the lock held: the pointer resource a WinLoadPointer handle stands
// for, nullptr for any other value.
const POINTERRES* PmPointerOf(HPOINTER pointer);
// With the lock held: the transcript's name of a window, "DLG ID" for a
// control and "DLG 0" for a dialog.
std::string PmTranscriptName(PmWindow* w);

// Outside the lock: the tree changed; counts and tells the display.
void PmChanged(void);

// Activity (pm/activity): a change of the tree, a thread that goes back to
// waiting for messages, a started thread that settles. Any thread may note
// it, with or without the lock held; a waiter must not hold the lock.
void PmNoteActivity(void);
unsigned long PmActivityCount(void);
// Waits until the count differs from seen or until has passed; returns the
// count at that moment.
unsigned long PmWaitForActivity(unsigned long seen, std::chrono::steady_clock::time_point until);

// Rest (pm/activity): every thread with a queue waits, nothing is queued
// for any, and no started thread is still without its queue. With the lock
// held: whether that is so now, and (PmNoteRestLocked) telling a thread in
// PmWaitForRest when it is. PmWaitForRest returns at rest or when until has
// passed; the caller must not hold the lock.
bool PmAllThreadsIdleLocked(void);
void PmNoteRestLocked(void);
void PmWaitForRest(std::chrono::steady_clock::time_point until);

// With the lock held: moves a top-level window inside the desktop
// (pm/desktop); controls are left alone.
void PmKeepOnDesktopLocked(PmWindow* w);

// Starts the display once (at the first WinInitialize).
void PmStartDisplay(void);

// Ends the process at once with code, after the display and the transcript
// have been told and open streams flushed.
[[noreturn]] void PmExitNow(int code);

// Runs window procedures: the dialog procedure for dialogs, the class's own
// for controls and message boxes. Called on the window's own thread.
MRESULT PmCallWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT PmControlProc(PmWindow* w, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Handles the calling thread's queue until *finished turns true (read under
// the lock). With sendsOnly, only sent messages are handled (a thread
// waiting for the answer to its own send).
void PmPumpUntil(PmQueue* q, const bool* finished, bool sendsOnly);

// With the lock held: wakes the queue's thread for something put into its
// queue or for the end of what it waits for. From here on the thread no
// longer counts as waiting, though it has not run yet: the moment between
// would otherwise look like rest.
void PmWakeLocked(PmQueue* q);

// On the window's own thread: carries out a display's input event.
void PmDeliverInput(const PmQueued& event);

// Sets a window's text (entry fields keep at most their limit) and writes
// the transcript line. Called on the window's own thread.
void PmSetTextNow(HWND hwnd, PCSZ text);
