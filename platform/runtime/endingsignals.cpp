/*
 * Installs one handler that runs the registered steps, then lets the signal's default action end
 * the process.
 */
#include "platform/runtime/endingsignals.h"

#include <signal.h>

#include <atomic>

namespace {

constexpr int MostSteps = 4;
void (*Steps[MostSteps])(void);
std::atomic<int> StepCount{0};

void EndBySignal(int signal) {
  for (int k = StepCount.load(); k-- > 0;) Steps[k]();
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigaction(signal, &standard, nullptr);
  // The signal is blocked while its handler runs, so this one takes effect on return.
  raise(signal);
}

}  // namespace

void RtEndOnSignals(const int* signals, int count, void (*last)(void)) {
  int k = StepCount.load();
  if (k < MostSteps) {
    Steps[k] = last;
    // Raised only after the slot is filled, so the handler never calls an empty step.
    StepCount.store(k + 1);
  }
  for (int i = 0; i < count; ++i) {
    struct sigaction current {};
    if (sigaction(signals[i], nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction ending {};
    ending.sa_handler = EndBySignal;
    sigemptyset(&ending.sa_mask);
    sigaction(signals[i], &ending, nullptr);
  }
}
