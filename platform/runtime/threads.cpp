// Threads of the runtime: detached, with the stack the caller asks for.
#include <atomic>
#include <climits>
#include <pthread.h>
#include <unistd.h>

#include "platform/hooks.h"
#include "platform/runtime.h"

namespace {

struct ThreadStart {
  void (*entry)(void*);
  void* arg;
};

void* RunThread(void* start) {
  ThreadStart copy = *static_cast<ThreadStart*>(start);
  delete static_cast<ThreadStart*>(start);
  PmThreadAdopt();
  copy.entry(copy.arg);
  PmThreadSettled();
  return nullptr;
}

// The sanitizers' checks make every frame larger; a stack sized for the
// plain build would overflow under them.
#if defined(__SANITIZE_ADDRESS__)
const size_t StackFactor = 4;
#else
const size_t StackFactor = 1;
#endif

size_t HostStackSize(unsigned requested) {
  size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  size_t size = static_cast<size_t>(requested) * StackFactor;
  if (size < static_cast<size_t>(PTHREAD_STACK_MIN)) size = static_cast<size_t>(PTHREAD_STACK_MIN);
  return (size + page - 1) / page * page;
}

}  // namespace

int RtBeginThread(void (*entry)(void*), unsigned stackSize, void* arg) {
  static std::atomic<int> lastId{1};
  if (!entry) return -1;
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return -1;
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_attr_setstacksize(&attributes, HostStackSize(stackSize));
  ThreadStart* start = new ThreadStart{entry, arg};
  pthread_t thread;
  PmThreadStarting();
  int failed = pthread_create(&thread, &attributes, RunThread, start);
  pthread_attr_destroy(&attributes);
  if (failed) {
    delete start;
    PmThreadAdopt();  // settle the count taken for the thread that never ran
    PmThreadSettled();
    return -1;
  }
  return ++lastId;
}
