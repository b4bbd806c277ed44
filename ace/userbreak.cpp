#include "ace/userbreak.h"

#include <csignal>

#include "ace/driver.h"
#include "ace/engine.h"
#include "wizard/errorbox.h"

std::atomic<int> UserBreakPending{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");

// A message box is no work for a signal handler: it only notes the signal.
static void OnInterrupt(int) { UserBreakPending.store(1); }

void InstallUserBreakHandler(void) { std::signal(SIGINT, OnInterrupt); }

int CheckUserBreak(void) {
  if (!UserBreakPending.exchange(0)) return 0;
  EngineError = 255;
  ErrorBox("\nUser break\n");
  return 1;
}
