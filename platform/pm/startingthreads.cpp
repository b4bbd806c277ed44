// Threads that have been started but have no message queue yet: they are
// about to show windows, so the system is not at rest while any exist.
#include <atomic>

#include "platform/hooks.h"
#include "platform/pm/state.h"

namespace {
std::atomic<int> StartingThreads{0};
thread_local bool CountedAsStarting = false;
}  // namespace

void PmThreadStarting(void) { StartingThreads.fetch_add(1); }

void PmThreadAdopt(void) { CountedAsStarting = true; }

void PmThreadSettled(void) {
  if (!CountedAsStarting) return;
  CountedAsStarting = false;
  StartingThreads.fetch_sub(1);
  PmNoteActivity();
}

int PmThreadsStarting(void) { return StartingThreads.load(); }
