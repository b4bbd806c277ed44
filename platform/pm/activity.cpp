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
