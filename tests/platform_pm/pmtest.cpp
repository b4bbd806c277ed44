/*
 * Runs the test dialogs and finds their windows for the other tests. A handler's address travels
 * through WinDlgBox to WM_INITDLG, where TestProc files it under the window; later messages look
 * it up there, and what it leaves goes to WinDefDlgProc. The map is shared by all dialog threads
 * and kept under a lock. DialogOnThread joins these pieces: it runs a dialog on a window thread,
 * waits until it is shown, and hands its result back through a promise.
 */
#include "pmtest.h"

#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>

namespace {

int QuietOpen(const char*) { return 1; }
const DisplayOps QuietDisplay = {"quiet", nullptr, QuietOpen, nullptr, nullptr, nullptr};

// Chosen before any test makes its first WinInitialize.
const int QuietChosen = (PmRegisterDisplay(&QuietDisplay), setenv("TARVEN_DISPLAY", "quiet", 1), 1);

std::mutex HandlersLock;
std::map<HWND, DialogHandler*> Handlers;

MRESULT TestProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  DialogHandler* handler = nullptr;
  {
    std::lock_guard<std::mutex> hold(HandlersLock);
    // Messages that come before WM_INITDLG find no entry; the lookup below then adds a null one
    // and the default procedure takes them.
    if (msg == WM_INITDLG) Handlers[hwnd] = static_cast<DialogHandler*>(mp2);
    handler = Handlers[hwnd];
  }
  // The lock is released by now. A handler may send to another dialog's thread, which needs the
  // same lock to find its own handler.
  MRESULT result = nullptr;
  if (handler && (*handler)(hwnd, msg, mp1, mp2, &result)) return result;
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

const PmWindowInfo* Find(const std::vector<PmWindowInfo>& windows,
                         const std::function<bool(const PmWindowInfo&)>& match) {
  // The list runs from bottom to top, so keeping the last match gives the topmost window.
  const PmWindowInfo* found = nullptr;
  for (const PmWindowInfo& w : windows)
    if (match(w)) found = &w;
  return found;
}

HWND FindShown(const std::function<bool(const PmWindowInfo&)>& match) {
  std::vector<PmWindowInfo> windows;
  PmQueryWindows(&windows);
  const PmWindowInfo* w = Find(windows, match);
  return w ? w->hwnd : 0;
}

}  // namespace

ULONG RunDialog(ULONG id, DialogHandler handler) {
  (void)QuietChosen;
  // The address of the parameter stays valid because WinDlgBox returns only when the dialog has
  // ended.
  return WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, TestProc, 0, id, &handler);
}

bool WaitFor(const std::function<bool()>& ready) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

HWND ShownDialog(ULONG dialogId) {
  return FindShown([&](const PmWindowInfo& w) { return w.kind == PmKindFrame && w.dialogId == dialogId; });
}

HWND ShownControl(ULONG dialogId, ULONG id) {
  return FindShown([&](const PmWindowInfo& w) {
    return w.kind != PmKindFrame && w.kind != PmKindMessageBox && w.dialogId == dialogId && w.id == id;
  });
}

HWND ShownMessageBox() {
  return FindShown([](const PmWindowInfo& w) { return w.kind == PmKindMessageBox; });
}

PmWindowInfo InfoOf(HWND hwnd) {
  std::vector<PmWindowInfo> windows;
  PmQueryWindows(&windows);
  const PmWindowInfo* w = Find(windows, [&](const PmWindowInfo& i) { return i.hwnd == hwnd; });
  return w ? *w : PmWindowInfo{};
}

std::thread WindowThread(std::function<void()> body) {
  return std::thread([body] {
    // The queue belongs to the thread that makes it, so it is made and destroyed here, around
    // body.
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    body();
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  });
}

void PmTest::SetUp() {
  (void)QuietChosen;
  hab = WinInitialize(0);
  hmq = WinCreateMsgQueue(hab, 0);
  ASSERT_NE(hmq, 0u);
}

void PmTest::TearDown() {
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

uintptr_t ThisThreadNumber() { return std::hash<std::thread::id>()(std::this_thread::get_id()); }

DialogOnThread::DialogOnThread(ULONG id, DialogHandler handler) {
  thread = WindowThread([this, id, handler] {
    result.set_value(RunDialog(id, [handler](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT* r) {
      // The test's handler goes first and can take over even MsgDismiss and MsgThread.
      if (handler && handler(h, msg, mp1, mp2, r)) return true;
      if (msg == MsgDismiss) return WinDismissDlg(h, LONGFROMMP(mp1)), true;
      if (msg == MsgThread) return *r = reinterpret_cast<MRESULT>(ThisThreadNumber()), true;
      return false;
    }));
  });
  EXPECT_TRUE(WaitFor([&] { return (hwnd = ShownDialog(id)) != 0; })) << "dialog " << id << " did not appear";
}

DialogOnThread::~DialogOnThread() {
  // Destroying a std::thread that was not joined would end the program, so a dialog the test left
  // open is dismissed here.
  if (!joined) Dismiss(0);
}

HWND DialogOnThread::Control(ULONG id) const {
  return WinWindowFromID(hwnd, id);
}

ULONG DialogOnThread::Dismiss(ULONG value) {
  WinPostMsg(hwnd, MsgDismiss, MPFROMLONG(value), MPVOID);
  return Join();
}

ULONG DialogOnThread::Join() {
  // A promise gives out its future only once, so Join may be called only once for each object.
  ULONG value = result.get_future().get();
  thread.join();
  joined = true;
  return value;
}
