// Anchor blocks and message queues: what makes a thread a window thread.
#include <algorithm>

#include "platform/hooks.h"
#include "platform/pm/state.h"

namespace {

// Anchor blocks are numbered per thread; a queue is tied to the anchor
// block of its thread.
std::atomic<HAB> NextAnchor{1};

// Ends every send still waiting for a queue that goes away, with result 0,
// so that no sender waits for ever.
void ReleaseWaitingSenders(PmQueue* q) {
  for (PmSend* send : q->sends) {
    send->result = nullptr;
    send->done = true;
    PmWakeLocked(send->from);
  }
  q->sends.clear();
}

void DestroyWindowsOf(PmQueue* q) {
  std::vector<HWND> mine;
  for (auto& [hwnd, w] : Pm().windows)
    if (w->queue == q && (w->kind == PmKindFrame || w->kind == PmKindMessageBox)) mine.push_back(hwnd);
  for (HWND hwnd : mine) PmDestroyLocked(hwnd);
}

}  // namespace

HAB WinInitialize(ULONG options) {
  PmStartDisplay();
  HAB& hab = PmThreadAnchor();
  if (!hab) hab = NextAnchor++;
  return hab;
}

BOOL WinTerminate(HAB hab) {
  HAB& mine = PmThreadAnchor();
  if (!hab || hab != mine || PmThreadQueue()) return FALSE;
  mine = 0;
  return TRUE;
}

HMQ WinCreateMsgQueue(HAB hab, LONG size) {
  if (!hab || hab != PmThreadAnchor() || PmThreadQueue()) return 0;
  auto* q = new PmQueue;
  {
    std::lock_guard<std::mutex> hold(Pm().lock);
    q->hab = hab;
    q->thread = Pm().nextThread++;
    q->hmq = static_cast<HMQ>(0x8000 + q->thread);
    Pm().queues.push_back(q);
  }
  PmThreadQueue() = q;
  PmThreadSettled();
  return q->hmq;
}

BOOL WinDestroyMsgQueue(HMQ hmq) {
  PmQueue* q = PmThreadQueue();
  // Inside a dialog or a box of its own the thread still needs its queue:
  // the loop under way reads the window it would destroy.
  if (!q || q->hmq != hmq || q->modal) return FALSE;
  {
    std::lock_guard<std::mutex> hold(Pm().lock);
    ReleaseWaitingSenders(q);
    DestroyWindowsOf(q);
    auto& queues = Pm().queues;
    queues.erase(std::remove(queues.begin(), queues.end(), q), queues.end());
    PmNoteRestLocked();
  }
  PmThreadQueue() = nullptr;
  delete q;
  PmChanged();
  return TRUE;
}
