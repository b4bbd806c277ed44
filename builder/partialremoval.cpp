#include "builder/partialremoval.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {

constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The handler may run at any moment, on any thread: it reads the name only
// while Watched says it is whole.
char PartialPath[4096];
std::atomic<bool> Watched{false};
bool HandlersInstalled = false;

void RemoveAndEnd(int signal) {
  if (Watched.load()) unlink(PartialPath);
  // Ended by the signal itself, so that the caller sees how the program
  // ended (a shell's 130 for Ctrl+C).
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigaction(signal, &standard, nullptr);
  raise(signal);
}

// A signal that was ignored when the program started (a command run in
// the background takes no Ctrl+C) stays ignored.
void InstallHandlers(void) {
  for (int signal : EndingSignals) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction removal {};
    removal.sa_handler = RemoveAndEnd;
    sigemptyset(&removal.sa_mask);
    sigaction(signal, &removal, nullptr);
  }
  HandlersInstalled = true;
}

}  // namespace

void RemovePartialOnSignal(const char* path) {
  Watched.store(false);
  if (strlen(path) >= sizeof PartialPath) return;
  memcpy(PartialPath, path, strlen(path) + 1);
  if (!HandlersInstalled) InstallHandlers();
  Watched.store(true);
}

void ForgetPartialFile(void) { Watched.store(false); }
