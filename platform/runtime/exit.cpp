// Ending the process from any thread. The first caller tells the display and
// runs the C library's exit, which flushes and closes every stream; a second
// thread that wants to exit meanwhile waits for the first to finish the job,
// since two concurrent exits would run the exit handlers twice.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/hooks.h"
#include "platform/runtime.h"

namespace {

std::atomic<bool> Exiting{false};
thread_local bool ExitingHere = false;

}  // namespace

[[noreturn]] void RtExit(int code) {
  if (ExitingHere) {
    // Called again from the exit path itself (an exit handler): the streams
    // are flushed and the process ends without running the handlers twice.
    std::fflush(nullptr);
    std::_Exit(code);
  }
  if (Exiting.exchange(true)) {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  }
  ExitingHere = true;
  DisplayExit(code);
  std::exit(code);
}
