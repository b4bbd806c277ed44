// A fault plan: the nth call of one kind fails with a chosen errno value, or
// the process ends there as if killed. The suite uses it to walk through
// every failure point of an installation.
#include "platform/machine/faultplan.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unistd.h>

#include "platform/display/transcript.h"
#include "platform/machine/powercut.h"

namespace {

const char* const KindNames[EmuCallKinds] = {"open", "write", "flush", "close", "move", "copy", "delete", "mkdir"};

struct ErrorName {
  int error;
  const char* name;
};
const ErrorName ErrorNames[] = {{ENOSPC, "ENOSPC"}, {EIO, "EIO"}, {EACCES, "EACCES"}, {0, "kill"}};

struct FaultPlan {
  std::atomic<int> kind{-1};
  std::atomic<unsigned> at{0};
  std::atomic<int> error{0};
  std::atomic<unsigned> counts[EmuCallKinds]{};
};
FaultPlan Plan;
std::once_flag PlanFromEnvironment;

const char* NameOfError(int error) {
  for (const ErrorName& known : ErrorNames)
    if (known.error == error) return known.name;
  return "error";
}

void SetPlan(EmuCallKind kind, unsigned n, int error) {
  Plan.kind = n ? static_cast<int>(kind) : -1;
  Plan.at = n;
  Plan.error = error;
  for (std::atomic<unsigned>& count : Plan.counts) count = 0;
}

int Lookup(const char* text, size_t length, const char* const* names, int count) {
  for (int i = 0; i < count; ++i)
    if (std::strlen(names[i]) == length && std::strncmp(text, names[i], length) == 0) return i;
  return -1;
}

// KIND:N:ERROR; 0 when the text is not one.
int ParsePlan(const char* setting) {
  const char* colon = std::strchr(setting, ':');
  if (!colon) return 0;
  int kind = Lookup(setting, (size_t)(colon - setting), KindNames, EmuCallKinds);
  char* end = nullptr;
  unsigned long n = std::strtoul(colon + 1, &end, 10);
  if (kind < 0 || *end != ':' || n == 0) return 0;
  for (const ErrorName& known : ErrorNames)
    if (std::strcmp(end + 1, known.name) == 0) {
      SetPlan(static_cast<EmuCallKind>(kind), (unsigned)n, known.error);
      return 1;
    }
  return 0;
}

// TARVEN_FAULT=KIND:N:ERROR. A setting that does not parse sets no plan; it
// is said on standard error, since a run that was meant to fail and does not
// would otherwise look like a run that survived its fault.
void ReadPlanFromEnvironment() {
  const char* setting = std::getenv("TARVEN_FAULT");
  if (!setting || !*setting || ParsePlan(setting)) return;
  std::fprintf(stderr,
               "tarven: TARVEN_FAULT=%s is not KIND:N:ERROR (KIND open, write, flush, close, move, copy, delete or "
               "mkdir; N from 1; ERROR ENOSPC, EIO, EACCES or kill): no fault is planned\n",
               setting);
}

void EnsurePlanRead() { std::call_once(PlanFromEnvironment, ReadPlanFromEnvironment); }

[[noreturn]] void EndAsKilled() {
  // A kill leaves what the streams still buffer unwritten, and runs no exit
  // handler.
  kill(getpid(), SIGKILL);
  _exit(137);
}

}  // namespace

void EmuFailCall(EmuCallKind kind, unsigned n, int error) {
  EnsurePlanRead();
  SetPlan(kind, n, error);
}

unsigned EmuCallCount(EmuCallKind kind) { return Plan.counts[kind]; }

namespace emu {

int FaultPlanSet(void) {
  EnsurePlanRead();
  return Plan.kind >= 0 || PowerCutPlanned();
}

int FaultAt(EmuCallKind kind) {
  PowerCutAt(kind);
  EnsurePlanRead();
  unsigned count = ++Plan.counts[kind];
  if (Plan.kind != static_cast<int>(kind) || count != Plan.at) return 0;
  int error = Plan.error;
  TranscriptOpen();
  TranscriptLine("fault %s %u %s", KindNames[kind], count, NameOfError(error));
  if (error == 0) EndAsKilled();
  return error;
}

}  // namespace emu
