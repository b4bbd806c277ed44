// Messages: sent (synchronous, handled on the window's own thread) and
// posted (queued), and the loop that hands them to window procedures.
#include <sched.h>

#include "platform/pm/state.h"

namespace {

// With the lock held: takes the next thing to handle, sends first.
bool TakeNext(PmQueue* q, bool sendsOnly, PmSend** send, PmQueued* posted) {
  if (!q->sends.empty()) {
    *send = q->sends.front();
    q->sends.pop_front();
    return true;
  }
  if (sendsOnly || q->posted.empty()) return false;
  *posted = std::move(q->posted.front());
  q->posted.pop_front();
  return true;
}

void Handle(PmSend* send, PmQueued& posted) {
  if (send) {
    MRESULT result = PmCallWindowProc(send->hwnd, send->msg, send->mp1, send->mp2);
    std::lock_guard<std::mutex> hold(Pm().lock);
    send->result = result;
    send->done = true;
    PmWakeLocked(send->from);
  } else if (posted.input) {
    PmDeliverInput(posted);
  } else {
    PmCallWindowProc(posted.hwnd, posted.msg, posted.mp1, posted.mp2);
  }
}

// After handling a message a thread often gets the next one at once (a
// reply to a message it sent, the next of a burst of posts). Looking again
// for a moment before going to sleep spares the poster the cost of waking
// the thread, which is most of the cost of a post. Meanwhile the thread
// counts as busy. On a single processor the poster cannot run while the
// thread looks: the thread sleeps at once.
constexpr std::chrono::microseconds LookAgainFor{100};

bool OneProcessor() {
  static const bool one = [] {
    cpu_set_t usable;
    return sched_getaffinity(0, sizeof usable, &usable) == 0 && CPU_COUNT(&usable) == 1;
  }();
  return one;
}

void CpuPause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Called and returning with the lock held. Waits, without the lock, until
// something is put into the queue (or what the thread waits for ends) or
// the moment has passed; the caller then looks at the queue again. With
// nothing to handle the thread is at rest while it looks: whatever is put
// into its queue makes it busy at once (PmWakeLocked), as in a sleep.
void LookAgainForAMoment(PmQueue* q, std::unique_lock<std::mutex>& hold) {
  unsigned long seen = q->wakes.load();
  q->waiting = true;
  PmNoteRestLocked();
  hold.unlock();
  auto until = std::chrono::steady_clock::now() + LookAgainFor;
  while (q->wakes.load() == seen && std::chrono::steady_clock::now() < until) CpuPause();
  hold.lock();
  q->waiting = false;
}

}  // namespace

void PmPumpUntil(PmQueue* q, const bool* finished, bool sendsOnly) {
  std::unique_lock<std::mutex> hold(Pm().lock);
  bool handled = false;
  while (!*finished) {
    PmSend* send = nullptr;
    PmQueued posted;
    if (TakeNext(q, sendsOnly, &send, &posted)) {
      hold.unlock();
      Handle(send, posted);
      hold.lock();
      handled = true;
      continue;
    }
    if (handled && !OneProcessor()) {
      // Only after that look, with the lock held, does the thread sleep.
      handled = false;
      LookAgainForAMoment(q, hold);
      continue;
    }
    q->waiting = true;
    PmNoteActivity();
    PmNoteRestLocked();
    q->wake.wait(hold);
    q->waiting = false;
  }
}

void PmWakeLocked(PmQueue* q) {
  q->waiting = false;
  ++q->wakes;
  q->wake.notify_all();
}

MRESULT PmCallWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PFNWP proc = nullptr;
  PmWindow* w;
  {
    std::lock_guard<std::mutex> hold(Pm().lock);
    w = PmFind(hwnd);
    if (!w) return nullptr;
    if (w->kind == PmKindFrame) proc = w->proc ? w->proc : WinDefDlgProc;
    if (w->kind == PmKindMessageBox) proc = WinDefDlgProc;
  }
  // Only this thread destroys its windows, so w stays valid during the call.
  if (proc) return proc(hwnd, msg, mp1, mp2);
  return PmControlProc(w, hwnd, msg, mp1, mp2);
}

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PmQueue* mine = PmThreadQueue();
  if (!mine) return nullptr;
  PmSend send;
  {
    std::lock_guard<std::mutex> hold(Pm().lock);
    PmWindow* w = PmFind(hwnd);
    if (!w) return nullptr;
    if (w->queue != mine) {
      send.hwnd = hwnd;
      send.msg = msg;
      send.mp1 = mp1;
      send.mp2 = mp2;
      send.from = mine;
      w->queue->sends.push_back(&send);
      PmWakeLocked(w->queue);
    }
  }
  if (!send.from) return PmCallWindowProc(hwnd, msg, mp1, mp2);
  // While waiting, go on answering what others send to this thread, so that
  // two threads sending to each other cannot deadlock.
  PmPumpUntil(mine, &send.done, true);
  return send.result;
}

MRESULT WinSendDlgItemMsg(HWND dialog, ULONG id, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HWND control = WinWindowFromID(dialog, id);
  return control ? WinSendMsg(control, msg, mp1, mp2) : nullptr;
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (!PmThreadQueue()) return FALSE;
  std::lock_guard<std::mutex> hold(Pm().lock);
  PmWindow* w = PmFind(hwnd);
  if (!w) return FALSE;
  PmQueued posted;
  posted.hwnd = hwnd;
  posted.msg = msg;
  posted.mp1 = mp1;
  posted.mp2 = mp2;
  w->queue->posted.push_back(std::move(posted));
  PmWakeLocked(w->queue);
  return TRUE;
}
