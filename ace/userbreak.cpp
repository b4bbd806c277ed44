#include "ace/userbreak.h"

#include <csignal>

#include "ace/driver.h"
#include "ace/engine.h"
#include "ace/enginehost.h"
#include "ace/messages.h"

std::atomic<int> UserBreakPending{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");

// A message box is no work for a signal handler: it only notes the signal.
static void OnInterrupt(int) { UserBreakPending.store(1); }

void InstallUserBreakHandler(void) { std::signal(SIGINT, OnInterrupt); }

int TakeInterrupt(void) { return UserBreakPending.exchange(0); }

int CheckUserBreak(void) {
  if (!Host->TakeUserBreak()) return 0;
  EngineError = EngineStopped;
  Host->ShowError("%s", UserBreakText);
  return 1;
}
