// Window system figures: the time of a WinSendMsg round trip between two
// threads (and, beside it, within one thread and for WinPostMsg), and the
// heap the window system holds at rest with a wizard-sized dialog shown.
//   pm_sendmsg [ROUNDS]
#include <malloc.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/display/display.h"
#include "platform/pm.h"

namespace {

// Accepts whatever argument it is given and returns 1, without opening anything.
int QuietOpen(const char*) { return 1; }
const DisplayOps QuietDisplay = {"quiet", nullptr, QuietOpen, nullptr, nullptr, nullptr};

// The wizard's shape: a 309 x 210 unit frame with seven controls.
const DLGITEM Items[] = {
    {WC_STATIC, 257, "Progress", 13, 12, 159, 34, WS_VISIBLE | SS_GROUPBOX, "9.WarpSans Bold"},
    {WC_BUTTON, 258, "Cancel", 178, 22, 38, 12, WS_VISIBLE | WS_TABSTOP, "9.WarpSans"},
    {WC_BUTTON, 259, "< Back", 224, 22, 38, 12, WS_VISIBLE | WS_TABSTOP, "9.WarpSans"},
    {WC_BUTTON, 260, "Next >", 262, 22, 38, 12, WS_VISIBLE | WS_TABSTOP, "9.WarpSans"},
    {WC_STATIC, 263, "Press Next to begin the installation...", 15, 54, 283, 8, WS_VISIBLE | SS_TEXT, nullptr},
    {WC_SLIDER, 264, "", 18, 24, 150, 9, WS_VISIBLE, nullptr},
    {WC_LISTBOX, 265, "", 18, 70, 150, 50, WS_VISIBLE, nullptr},
};
// The 7 must match the number of entries in Items, and the leading 256 is the id that WizardThread
// passes to WinDlgBox.
const DLGTEMPLATE Wizard = {256, "Installer", 208, 113, 309, 210, WS_VISIBLE, FCF_TITLEBAR, nullptr, Items, 7};
const DLGTEMPLATE* const Dialogs[] = {&Wizard};
const RESOURCES Resources = {Dialogs, 1, nullptr, 0, nullptr, 0};

// Converts to fractional nanoseconds before dividing, so the average keeps its fraction: 1 ms over
// 400 rounds gives 2500.
double NanosPer(std::chrono::steady_clock::duration d, long n) {
  return std::chrono::duration<double, std::nano>(d).count() / n;
}

// Set on the wizard's thread and polled by main; zero means the dialog does not exist yet.
std::atomic<HWND> Dialog{0};
// Counted up by Proc on the wizard's thread while main spins until it reaches the number of
// rounds.
std::atomic<long> Posted{0};

// Answers WM_USER with mp1 + 1 so that the sender can check the reply, counts WM_USER + 1, and
// closes the dialog on WM_USER + 2. WM_INITDLG only has its handle noted and still goes on to the
// default procedure.
MRESULT Proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_INITDLG) Dialog = hwnd;
  if (msg == WM_USER) return MRFROMLONG(LONGFROMMP(mp1) + 1);
  if (msg == WM_USER + 1) return ++Posted, nullptr;
  if (msg == WM_USER + 2) return WinDismissDlg(hwnd, 0), nullptr;
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// WinDlgBox does not return until Proc dismisses the dialog, so the queue made before it serves
// the whole run and is torn down after it.
void WizardThread() {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, Proc, 0, 256, nullptr);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}


// Sum of usable block sizes, kept by the global operator new and delete below; direct malloc calls
// are not in it. Atomic because several threads allocate.
std::atomic<long> LiveBytes{0};

long HeapInUse() { return LiveBytes.load(); }

// The condition-variable ping-pong between two threads that a cross-thread
// send cannot beat: the machine's floor for the round trip.
double PingPongFloor(long rounds) {
  std::mutex lock;
  std::condition_variable there, back;
  // Guarded by lock. Odd means the other thread is to move, even the caller; a round adds two.
  // Because the waits test this value, a notify that arrives before its wait is not lost.
  long turn = 0;
  std::thread other([&] {
    for (long i = 0; i < rounds; ++i) {
      std::unique_lock<std::mutex> hold(lock);
      there.wait(hold, [&] { return turn % 2 == 1; });
      ++turn;
      back.notify_one();
    }
  });
  auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < rounds; ++i) {
    std::unique_lock<std::mutex> hold(lock);
    ++turn;
    there.notify_one();
    back.wait(hold, [&] { return turn % 2 == 0; });
  }
  // Taken before the join, so that the end of the thread is not timed.
  double floor = NanosPer(std::chrono::steady_clock::now() - start, rounds);
  other.join();
  return floor;
}

}  // namespace

// Every allocation counted, whichever thread makes it.
void* operator new(size_t size) {
  // operator new may not return null for a zero-byte request, while malloc(0) may, so one byte is
  // asked for instead.
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  // The usable size, not the requested one, because operator delete can find the same figure from
  // the pointer alone and the two cancel.
  LiveBytes += static_cast<long>(malloc_usable_size(p));
  return p;
}
void operator delete(void* p) noexcept {
  // The size has to be read before the block is freed.
  if (p) LiveBytes -= static_cast<long>(malloc_usable_size(p));
  std::free(p);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }

int main(int argc, char** argv) {
  long rounds = argc > 1 ? std::atol(argv[1]) : 200000;
  PmRegisterDisplay(&QuietDisplay);
  // Names the display registered above, and is done before a second thread starts because setenv
  // must not race with getenv.
  setenv("TARVEN_DISPLAY", "quiet", 1);
  WinSetProgramResources(&Resources);

  // At rest: the wizard's thread waits in its modal loop with the dialog up.
  long heapBefore = HeapInUse();
  std::thread wizard(WizardThread);
  while (!Dialog || !PmAllThreadsIdle()) std::this_thread::yield();
  // Read before main makes its own queue, which would otherwise be counted with the wizard's.
  long heapAtRest = HeapInUse();
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);

  auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < rounds; ++i)
    if (LONGFROMMR(WinSendMsg(Dialog, WM_USER, MPFROMLONG(i), MPVOID)) != static_cast<ULONG>(i + 1)) return 1;
  double crossThread = NanosPer(std::chrono::steady_clock::now() - start, rounds);

  start = std::chrono::steady_clock::now();
  // The clock runs until the last message is handled, not merely posted.
  for (long i = 0; i < rounds; ++i) WinPostMsg(Dialog, WM_USER + 1, MPVOID, MPVOID);
  while (Posted < rounds) std::this_thread::yield();
  double posting = NanosPer(std::chrono::steady_clock::now() - start, rounds);

  // Posted, so that WinDismissDlg runs on the dialog's own thread; the join then waits for that
  // thread's teardown.
  WinPostMsg(Dialog, WM_USER + 2, MPVOID, MPVOID);
  wizard.join();

  std::printf("WinSendMsg round trip between two threads: %.0f ns (%ld rounds)\n", crossThread, rounds);
  std::printf("WinPostMsg, posted and handled:            %.0f ns each\n", posting);
  std::printf("condition-variable ping-pong (the floor):   %.0f ns\n", PingPongFloor(rounds));
  std::printf("heap of the window system at rest (one queue, a 7-control dialog): %ld bytes\n",
              heapAtRest - heapBefore);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
