// Wake-ups for a display that waits for the window system: every change of
// the window tree, every thread that goes back to waiting for messages and
// every started thread that settles counts as activity, so a waiter sleeps
// until something happens instead of looking again and again.
#include "platform/pm/state.h"

namespace {

// Never destroyed: at exit a display thread may still wait on them, and
// destroying a condition variable that has a waiter blocks the exit until
// the wait ends.
std::mutex& ActivityLock = *new std::mutex;
std::condition_variable& ActivityWake = *new std::condition_variable;
unsigned long ActivityCount = 0;  // guarded by ActivityLock

// Rest: the moments every thread with a queue comes to wait. Counted only
// while someone waits for one, so that a thread that goes back to waiting
// while another works (the wizard between two progress messages of the
// worker) looks at no other queue.
std::condition_variable& RestWake = *new std::condition_variable;
unsigned long RestCount = 0;  // guarded by ActivityLock
std::atomic<int> RestWaiters{0};

}  // namespace

void PmNoteActivity(void) {
  {
    std::lock_guard<std::mutex> hold(ActivityLock);
    ++ActivityCount;
  }
  ActivityWake.notify_all();
}

unsigned long PmActivityCount(void) {
  std::lock_guard<std::mutex> hold(ActivityLock);
  return ActivityCount;
}

unsigned long PmWaitForActivity(unsigned long seen, std::chrono::steady_clock::time_point until) {
  std::unique_lock<std::mutex> hold(ActivityLock);
  ActivityWake.wait_until(hold, until, [seen] { return ActivityCount != seen; });
  return ActivityCount;
}

bool PmAllThreadsIdleLocked(void) {
  if (Pm().queues.empty() || PmThreadsStarting() > 0) return false;
  for (PmQueue* q : Pm().queues)
    if (!q->waiting || !q->posted.empty() || !q->sends.empty()) return false;
  return true;
}

void PmNoteRestLocked(void) {
  if (RestWaiters.load() == 0 || !PmAllThreadsIdleLocked()) return;
  {
    std::lock_guard<std::mutex> hold(ActivityLock);
    ++RestCount;
  }
  RestWake.notify_all();
}

// Registered before the look at the threads: a thread that comes to wait
// after that look sees the waiter and counts the rest.
void PmWaitForRest(std::chrono::steady_clock::time_point until) {
  RestWaiters.fetch_add(1);
  unsigned long seen;
  {
    std::lock_guard<std::mutex> hold(ActivityLock);
    seen = RestCount;
  }
  bool idle;
  {
    std::lock_guard<std::mutex> hold(Pm().lock);
    idle = PmAllThreadsIdleLocked();
  }
  if (!idle) {
    std::unique_lock<std::mutex> hold(ActivityLock);
    RestWake.wait_until(hold, until, [seen] { return RestCount != seen; });
  }
  RestWaiters.fetch_sub(1);
}
