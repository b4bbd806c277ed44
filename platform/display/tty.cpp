// The text display: a thread of its own owns the terminal (curses is not
// thread-safe, so no other thread touches it). It redraws when the window
// tree changes and turns keys and clicks into input of the window system.
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <clocale>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>

#include "platform/codepage.h"
#include "platform/display/tty.h"
#include "platform/display/textcodepage.h"
#include "platform/runtime/endingsignals.h"

namespace {

std::atomic<bool> TtyRunning{false};
std::atomic<bool> TtyStopping{false};
std::atomic<bool> TtyBeepPending{false};
int TtyWake[2] = {-1, -1};
std::thread::id TtyThreadId;
std::mutex TtyEndLock;
std::condition_variable TtyEnded;
bool TtyFinished = false;

// ---- The display's thread ------------------------------------------------------

SCREEN* TtyScreen = nullptr;
FILE* TtyOut = nullptr;
TtyFocusState TtyFocus;
unsigned long TtyDrawnChange = ~0ul;

// Ctrl+C and a kill end the program as they end it in every other display:
// killed by the signal, which its caller sees. Left alone, the curses
// library catches both and ends the process with exit code 1, running the
// exit's handlers under the threads still at work. The terminal is given
// back first; a signal ignored from the start, as in the background, stays
// ignored, and the engine takes Ctrl+C over for itself while it copies.
void GiveTerminalBack(void) {
  if (TtyScreen) endwin();
}

void CatchEndingSignals(void) {
  static bool caught = false;
  static const int ending[] = {SIGINT, SIGTERM};
  if (!caught) RtEndOnSignals(ending, 2, GiveTerminalBack);
  caught = true;
}

int StartCurses(void) {
  CatchEndingSignals();
  std::setlocale(LC_CTYPE, "");
  TtyUnicode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  TtyOut = isatty(STDOUT_FILENO) ? stdout : std::fopen("/dev/tty", "w");
  if (!TtyOut) return 0;
  TtyScreen = newterm(nullptr, TtyOut, stdin);
  if (!TtyScreen) {
    std::fprintf(stderr, "tarven: the text display does not know the terminal TERM=%s; set TERM to its type or "
                         "choose another display with TARVEN_DISPLAY\n", std::getenv("TERM"));
    return 0;
  }
  set_term(TtyScreen);
  cbreak();  // Ctrl+C stays the interrupt signal
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  set_escdelay(25);
  mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON1_CLICKED, nullptr);
  mouseinterval(0);
  if (has_colors()) {
    start_color();
    use_default_colors();
  }
  return 1;
}

// The desktop is the terminal: a cell stands for TTY_CELL_PX_X x
// TTY_CELL_PX_Y pixels on every terminal, so that a template keeps one
// readable scale and the window system keeps windows inside the terminal.
void TakeTerminalSize(void) { PmSetDesktopSize(COLS * TTY_CELL_PX_X, LINES * TTY_CELL_PX_Y); }

void StopCurses(void) {
  if (!TtyScreen) return;
  curs_set(1);
  endwin();
  delscreen(TtyScreen);
  TtyScreen = nullptr;
  if (TtyOut && TtyOut != stdout) std::fclose(TtyOut);
  TtyOut = nullptr;
}

void Snapshot(std::vector<PmWindowInfo>* windows, TtyLayout* layout) {
  windows->clear();
  PmQueryWindows(windows);
  *layout = TtyLayOut(*windows, LINES, COLS);
}

void Redraw(void) {
  std::vector<PmWindowInfo> windows;
  TtyLayout layout;
  TtyDrawnChange = PmChangeCount();
  Snapshot(&windows, &layout);
  TtyDraw(windows, layout, &TtyFocus);
}

// Waits, a short while at most, until the window system has carried out the
// input just asked for, so that the next key is decided on a true picture.
void WaitUntilShown(const std::vector<TtyAction>& actions) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  std::vector<PmWindowInfo> windows;
  for (;;) {
    windows.clear();
    PmQueryWindows(&windows);
    if (TtyActionsShown(windows, actions) || std::chrono::steady_clock::now() > deadline) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// The key in the display's terms; 0 for keys it does not use.
int TranslateKey(int status, wint_t ch, TtyKey* key) {
  if (status == KEY_CODE_YES) {
    switch (ch) {
      case KEY_BTAB: key->kind = TtyKeyBackTab; return 1;
      case KEY_UP: key->kind = TtyKeyUp; return 1;
      case KEY_DOWN: key->kind = TtyKeyDown; return 1;
      case KEY_LEFT: key->kind = TtyKeyLeft; return 1;
      case KEY_RIGHT: key->kind = TtyKeyRight; return 1;
      case KEY_PPAGE: key->kind = TtyKeyPageUp; return 1;
      case KEY_NPAGE: key->kind = TtyKeyPageDown; return 1;
      case KEY_HOME: key->kind = TtyKeyHome; return 1;
      case KEY_END: key->kind = TtyKeyEnd; return 1;
      case KEY_ENTER: key->kind = TtyKeyEnter; return 1;
      case KEY_BACKSPACE: key->kind = TtyKeyBackspace; return 1;
      case KEY_DC: key->kind = TtyKeyDelete; return 1;
      case KEY_MOUSE: {
        MEVENT event;
        if (getmouse(&event) != OK) return 0;
        if (event.bstate & BUTTON1_RELEASED) key->kind = TtyKeyRelease;
        else if (event.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED)) key->kind = TtyKeyClick;
        else return 0;
        key->row = event.y;
        key->col = event.x;
        return 1;
      }
      default: return 0;
    }
  }
  switch (ch) {
    case '\t': key->kind = TtyKeyTab; return 1;
    case '\r': case '\n': key->kind = TtyKeyEnter; return 1;
    case 27: key->kind = TtyKeyEscape; return 1;
    case ' ': key->kind = TtyKeySpace; return 1;
    case 8: case 127: key->kind = TtyKeyBackspace; return 1;
    default: break;
  }
  // A character beyond ASCII goes in as the window texts' code page has
  // it; one it lacks cannot be typed.
  unsigned char byte;
  if (ch < 32 || ch == 127 || (ch > 127 && ch < 0xA0)) return 0;
  if (!CodePageByte(static_cast<unsigned>(ch), WindowTextCodePage(), &byte)) return 0;
  key->kind = TtyKeyChar;
  key->ch = static_cast<char>(byte);
  return 1;
}

void HandleKey(const TtyKey& key) {
  std::vector<PmWindowInfo> windows;
  TtyLayout layout;
  Snapshot(&windows, &layout);
  std::vector<TtyAction> actions = TtyHandleKey(windows, layout, &TtyFocus, key);
  if (actions.empty()) return;
  if (!TtyPerform(actions)) {
    TtyFocus.editing = 0;  // the field did not take the text: show its own again
    beep();
    return;
  }
  WaitUntilShown(actions);
}

// Reads every key waiting; 1 when the screen needs drawing again.
int ReadKeys(void) {
  int redraw = 0;
  wint_t ch;
  int status;
  while ((status = get_wch(&ch)) != ERR) {
    if (status == KEY_CODE_YES && ch == KEY_RESIZE) {
      TakeTerminalSize();
      redraw = 1;
      continue;
    }
    if (status == OK && ch == 12) {  // Ctrl+L: paint the whole screen afresh
      clearok(curscr, TRUE);
      redraw = 1;
      continue;
    }
    TtyKey key;
    if (!TranslateKey(status, ch, &key)) continue;
    HandleKey(key);
    redraw = 1;
  }
  return redraw;
}

void DrainWake(void) {
  char buffer[64];
  while (read(TtyWake[0], buffer, sizeof buffer) > 0) {
  }
}

void DisplayLoop(void) {
  Redraw();
  while (!TtyStopping) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {TtyWake[0], POLLIN, 0}};
    poll(fds, 2, 200);  // the timeout also catches a resize signal taken by another thread
    if (fds[1].revents) DrainWake();
    if (TtyStopping) break;
    if (TtyBeepPending.exchange(false)) beep();
    int redraw = ReadKeys();
    if (redraw || PmChangeCount() != TtyDrawnChange) Redraw();
  }
}

void Finish(void) {
  std::lock_guard<std::mutex> hold(TtyEndLock);
  TtyFinished = true;
  TtyEnded.notify_all();
}

void DisplayThread(std::promise<int>* started) {
  TtyThreadId = std::this_thread::get_id();
  int ok = StartCurses();
  if (ok) TakeTerminalSize();  // before the first window is made
  started->set_value(ok);
  if (ok) DisplayLoop();
  StopCurses();
  Finish();
}

// ---- Operations ------------------------------------------------------------------

void Wake(void) {
  if (TtyWake[1] < 0) return;
  ssize_t written = write(TtyWake[1], "x", 1);
  (void)written;  // a full pipe already wakes the thread
}

int TtyProbe(void) { return isatty(STDIN_FILENO) ? 1 : 0; }

void TtyClose(int code) {
  if (!TtyRunning.exchange(false)) return;
  TtyStopping = true;
  if (std::this_thread::get_id() == TtyThreadId) {
    StopCurses();  // the display's own thread ends the process: nothing else draws
    return;
  }
  Wake();
  std::unique_lock<std::mutex> hold(TtyEndLock);
  TtyEnded.wait_for(hold, std::chrono::seconds(2), [] { return TtyFinished; });
}

void CloseAtExit(void) { TtyClose(0); }

int TtyOpen(const char* arg) {
  if (TtyRunning) return 1;
  if (const char* fault = TtyTerminalFault(std::getenv("TERM"))) {
    std::fprintf(stderr,
                 "tarven: the text display cannot draw on this terminal: %s.\n"
                 "tarven: set TERM to the terminal's type (such as TERM=xterm-256color), or choose another display:\n"
                 "tarven: TARVEN_DISPLAY=gui for a window, TARVEN_DISPLAY=script:FILE to run the steps of FILE.\n",
                 fault);
    return 0;
  }
  if (pipe2(TtyWake, O_NONBLOCK | O_CLOEXEC) != 0) return 0;
  std::promise<int> started;
  std::future<int> result = started.get_future();
  std::thread(DisplayThread, &started).detach();
  if (!result.get()) return 0;
  TtyRunning = true;
  std::atexit(CloseAtExit);
  return 1;
}

void TtyChanged(void) {
  if (TtyRunning) Wake();
}

void TtyBeep(ULONG frequency, ULONG duration) {
  if (!TtyRunning) return;
  TtyBeepPending = true;
  Wake();
}

const DisplayOps TtyOps = {"tty", TtyProbe, TtyOpen, TtyChanged, TtyBeep, TtyClose};
[[maybe_unused]] const int TtyRegistered = (PmRegisterDisplay(&TtyOps), 1);

}  // namespace

const DisplayOps* TtyDisplay(void) { return &TtyOps; }
