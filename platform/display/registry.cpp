// The displays that are compiled in, and the choice of the one that runs.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/recorder.h"
#include "platform/display/transcript.h"
#include "platform/display/tty.h"
#include "platform/hooks.h"
#include "platform/pm/state.h"

// The script and text displays live in this library; referring to them
// here makes the linker keep their objects in every program that makes
// windows.
extern const DisplayOps ScriptDisplay;

namespace {

// Allocated once and never freed, so a thread still running while the process ends can go on
// reading it. Callers hold RegistryLock.
std::vector<const DisplayOps*>& Registry() {
  static auto* displays = new std::vector<const DisplayOps*>;
  return *displays;
}

std::mutex& RegistryLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

// Null until OpenDisplay has chosen a display, and null again if that display fails to open.
// Atomic because it is read without a lock.
std::atomic<const DisplayOps*> Active{nullptr};
std::atomic<bool> Exiting{false};

const DisplayOps* FindDisplay(const std::string& name) {
  std::lock_guard<std::mutex> hold(RegistryLock());
  for (const DisplayOps* ops : Registry())
    if (name == ops->name) return ops;
  return nullptr;
}

[[noreturn]] void Refuse(const char* why) {
  std::fprintf(stderr,
               "tarven: %s\n"
               "tarven: set TARVEN_DISPLAY=script:FILE to run without a screen (FILE lists the steps),\n"
               "tarven: or TARVEN_DISPLAY=tty on a terminal.\n",
               why);
  PmExitNow(4);
}

// A display without a Probe counts as usable.
bool Usable(const DisplayOps* ops) { return ops && (!ops->Probe || ops->Probe()); }

// gui when it is there and works, else tty on a terminal, else nothing.
const DisplayOps* DefaultDisplay() {
  const DisplayOps* gui = FindDisplay("gui");
  if (Usable(gui)) return gui;
  const DisplayOps* tty = FindDisplay("tty");
  if (tty && isatty(STDIN_FILENO) && Usable(tty)) return tty;
  return nullptr;
}

// Runs once, through PmStartDisplay. The built-in displays are registered first, so that the
// lookups below can find them.
void OpenDisplay() {
  PmRegisterDisplay(&ScriptDisplay);
  PmRegisterDisplay(TtyDisplay());
  TranscriptOpen();
  const char* setting = std::getenv("TARVEN_DISPLAY");
  std::string name = setting && *setting ? setting : "";
  std::string arg;
  // Only the first colon splits: "script:a:b" gives the name "script" and the argument "a:b".
  // Without a colon the argument stays empty.
  if (size_t colon = name.find(':'); colon != std::string::npos) {
    arg = name.substr(colon + 1);
    name.resize(colon);
  }
  const DisplayOps* ops = name.empty() ? DefaultDisplay() : FindDisplay(name);
  if (!ops && name.empty()) Refuse("no display: standard input is not a terminal and no graphical display works");
  if (!ops) Refuse(("there is no display named \"" + name + "\"").c_str());
  TranscriptLine("display %s", ops->name);
  RecordOpen(ops->name);
  // Set before Open, because Open may start a thread that ends the process, as the script
  // display's runner can, and DisplayExit then needs to know which display to close. Cleared on
  // failure, so that PmExitNow does not call Close on a display that never opened.
  Active = ops;
  if (!ops->Open(arg.c_str())) {
    Active = nullptr;
    std::fprintf(stderr, "tarven: the %s display could not be opened\n", ops->name);
    PmExitNow(4);
  }
}

}  // namespace

// The first display registered under a name keeps it; a later one is ignored. Only the pointer is
// stored, so ops must last as long as the process.
void PmRegisterDisplay(const DisplayOps* ops) {
  if (!ops || !ops->name) return;
  std::lock_guard<std::mutex> hold(RegistryLock());
  for (const DisplayOps* known : Registry())
    if (std::strcmp(known->name, ops->name) == 0) return;
  Registry().push_back(ops);
}

const DisplayOps* PmActiveDisplay(void) { return Active.load(); }

void PmStartDisplay(void) {
  static std::once_flag once;
  std::call_once(once, OpenDisplay);
}

// _Exit runs no destructors and flushes no streams, hence the fflush, which comes after
// DisplayExit so that output from closing the display is written too.
void PmExitNow(int code) {
  DisplayExit(code);
  std::fflush(nullptr);
  std::_Exit(code);
}

void DisplayBeep(ULONG frequency, ULONG duration) {
  TranscriptLine("beep %lu %lu", static_cast<unsigned long>(frequency), static_cast<unsigned long>(duration));
  const DisplayOps* ops = PmActiveDisplay();
  if (ops && ops->Beep) ops->Beep(frequency, duration);
}

void DisplayExit(int code) {
  // Only the first call gets past this line, so the exit line is written and Close is called at
  // most once.
  if (Exiting.exchange(true)) return;
  // The process may end before any display was started, and then OpenDisplay has not opened the
  // transcript.
  TranscriptOpen();
  TranscriptLine("exit %d", code);
  TranscriptEnd();
  const DisplayOps* ops = PmActiveDisplay();
  if (ops && ops->Close) ops->Close(code);
}
