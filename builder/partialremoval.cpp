#include "builder/partialremoval.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "platform/runtime/endingsignals.h"

namespace {

constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The handler may run at any moment, on any thread: it reads the name only
// while Watched says it is whole.
char PartialPath[4096];
std::atomic<bool> Watched{false};
bool HandlersInstalled = false;

void RemovePartial(void) {
  if (Watched.load()) unlink(PartialPath);
}

}  // namespace

void RemovePartialOnSignal(const char* path) {
  Watched.store(false);
  if (strlen(path) >= sizeof PartialPath) return;
  memcpy(PartialPath, path, strlen(path) + 1);
  if (!HandlersInstalled) {
    RtEndOnSignals(EndingSignals, sizeof EndingSignals / sizeof EndingSignals[0], RemovePartial);
    HandlersInstalled = true;
  }
  Watched.store(true);
}

void ForgetPartialFile(void) { Watched.store(false); }
