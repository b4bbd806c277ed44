// The script display: takes a person's steps from a file and carries them
// out one by one on the windows the program shows (grammar: scriptsteps.h).
//
// A step waits until its window is shown and every window thread is at rest
// (the '!' form does not wait for rest), then acts. A step that cannot be
// done ends the program with exit code 4 and a message naming the script's
// line: its window did not come while the program showed no sign of work
// (no window change, no message handled, no byte written) for
// TARVEN_SCRIPT_TIMEOUT seconds (default 10), its control is missing or
// disabled, the box's text does not match. So does a window that waits for
// input once the script has run out. A long busy stretch is thus never taken
// for a stuck program, however long it lasts.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/display/display.h"
#include "platform/display/hostwrites.h"
#include "platform/display/screentext.h"
#include "platform/display/textcodepage.h"
#include "platform/display/scriptsteps.h"
#include "platform/display/transcript.h"
#include "platform/machine/hostfile.h"
#include "platform/pm/state.h"

namespace {

using Clock = std::chrono::steady_clock;

// The script's name and steps outlive static destruction: the runner may
// still be looking at them while another thread ends the process.
std::string& ScriptName = *new std::string;
std::vector<ScriptStep>& Steps = *new std::vector<ScriptStep>;
std::chrono::milliseconds Timeout{10000};

// How long everything must stay at rest, with no window shown or changed,
// before a program waiting after the script's end counts as stuck.
const std::chrono::milliseconds StuckAfter{300};
// How long the program must stay at rest before a step acts on it. The
// window system's picture of which threads wait is exact (a thread counts
// as busy from the moment it is woken, and from the moment it is started),
// so this is only a margin, and a short one: every step of an unattended
// installation waits it out. It is shorter than the moment a thread keeps
// looking at its empty queue before it sleeps, so that the step's input
// mostly finds the thread still awake.
const std::chrono::microseconds RestMoment{50};
// While some thread works a step waits for the window system to come to
// rest, which wakes it the moment the last thread waits, and looks again
// after a glance at the latest: soon at first, as most work ends at once,
// then less and less often. Waking up for each message of a working
// program instead (a progress message per file extracted) would cost it a
// thread switch every time.
const std::chrono::microseconds FirstBusyGlance{50};
const std::chrono::microseconds LongestBusyGlance{1000};

enum Outcome { NotYet, Done, Failed };

// The message names what the screen shows, so that a wrong id or a missing
// step can be told from the message alone.
[[noreturn]] void Fail(int line, const std::string& why) {
  std::vector<PmWindowInfo> windows;
  PmQueryWindows(&windows);
  std::string shown = PmDescribeScreen(windows);
  std::string message = why + "; on the screen: " + (shown.empty() ? "nothing" : shown);
  std::fprintf(stderr, "tarven: script %s, line %d: %s\n", ScriptName.c_str(), line, message.c_str());
  TranscriptLine("script-failed %d %s", line, TranscriptEscape(why.c_str()).c_str());
  PmExitNow(4);
}

// At rest: every window thread waits, and nothing changed for a moment.
// A change of the windows ends the moment at once; other activity (a thread
// that handles a message and waits again) does not.
bool AtRest() {
  unsigned long seen = PmActivityCount();
  if (!PmAllThreadsIdle()) return false;
  unsigned long before = PmChangeCount();
  Clock::time_point momentEnds = Clock::now() + RestMoment;
  while (Clock::now() < momentEnds) {
    seen = PmWaitForActivity(seen, momentEnds);
    if (PmChangeCount() != before) return false;
  }
  return PmAllThreadsIdle() && PmChangeCount() == before;
}

const PmWindowInfo* TopDialog(const std::vector<PmWindowInfo>& windows, ULONG dialog) {
  const PmWindowInfo* found = nullptr;
  for (const PmWindowInfo& w : windows)
    if (w.kind == PmKindFrame && w.dialogId == dialog) found = &w;
  return found;
}

const PmWindowInfo* ControlOf(const std::vector<PmWindowInfo>& windows, const PmWindowInfo& dialog, ULONG id) {
  for (const PmWindowInfo& w : windows)
    if (w.parent == dialog.hwnd && w.id == id) return &w;
  return nullptr;
}

const char* KindName(PmKind kind) {
  switch (kind) {
    case PmKindButton: return "a push button";
    case PmKindList: return "a list box";
    case PmKindEntry: return "an entry field";
    default: return "a control";
  }
}

// The transcript line of a step goes out just before its input, so that it
// stands before what the input causes.
void Carry(const ScriptStep& step) {
  TranscriptLine("step %d %s", step.line, TranscriptEscape(step.source.c_str()).c_str());
}

bool SelectLines(const ScriptStep& step, HWND list) {
  if (!PmInputSelect(list, LIT_NONE, 0)) return false;
  for (LONG line : step.lines)
    if (!PmInputSelect(list, line, 1)) return false;
  return true;
}

Outcome ActOnControl(const ScriptStep& step, const PmWindowInfo& c, std::string* why) {
  PmKind wanted = step.verb == VerbPress ? PmKindButton : step.verb == VerbType ? PmKindEntry : PmKindList;
  std::string name = "control " + std::to_string(step.id) + " of dialog " + std::to_string(step.dialog);
  if (c.kind != wanted) return *why = name + " is not " + KindName(wanted), Failed;
  if (!c.enabled) return *why = name + " is disabled", Failed;
  for (LONG line : step.lines)
    if (line >= static_cast<LONG>(c.items.size())) return *why = "the list has no line " + std::to_string(line), Failed;
  Carry(step);
  bool accepted = false;
  switch (step.verb) {
    case VerbPress: accepted = PmInputPress(c.hwnd); break;
    case VerbType: accepted = PmInputSetText(c.hwnd, Utf8ToWindowText(step.text).c_str()); break;
    case VerbCursor: accepted = PmInputCursor(c.hwnd, step.lines[0]); break;
    case VerbSelect: accepted = SelectLines(step, c.hwnd); break;
    default: break;
  }
  if (!accepted) return *why = name + " refused the input", Failed;
  return Done;
}

Outcome Answer(const ScriptStep& step, const std::vector<PmWindowInfo>& windows, std::string* why) {
  const PmWindowInfo* box = nullptr;
  const PmWindowInfo* any = nullptr;
  for (const PmWindowInfo& w : windows) {
    if (w.kind != PmKindMessageBox) continue;
    any = &w;
    if (w.text.find(Utf8ToWindowText(step.text)) != std::string::npos) box = &w;
  }
  if (!any) return *why = "no message box appeared", NotYet;
  if (!box) return *why = "the message box says \"" + TranscriptText(any->text.c_str()) + "\"", Failed;
  Carry(step);
  if (!PmInputAnswer(box->hwnd, step.answer))
    return *why = "the message box has no button for that answer", Failed;
  return Done;
}

// The overwrite step's standing answer.
ScriptOverwrite Overwriting = OverwriteAsk;

// Answers an overwrite prompt that is up while a step waits for a window of
// its own; 1 when it pressed a button.
bool AnswerPrompt(const ScriptStep& step, const std::vector<PmWindowInfo>& windows) {
  if (Overwriting == OverwriteAsk || (step.dialog == PromptDialog && step.verb != VerbAnswer)) return false;
  const PmWindowInfo* prompt = TopDialog(windows, PromptDialog);
  const PmWindowInfo* button =
      prompt ? ControlOf(windows, *prompt, Overwriting == OverwriteAll ? PromptAll : PromptNo) : nullptr;
  return button && button->enabled && PmInputPress(button->hwnd);
}

// One box at a time; the step is done when the program rests with none up.
Outcome AnswerAny(const ScriptStep& step, const std::vector<PmWindowInfo>& windows, std::string* why) {
  for (const PmWindowInfo& w : windows) {
    if (w.kind != PmKindMessageBox) continue;
    Carry(step);
    // A box that asks to retry takes Retry for yes and Cancel for no.
    ULONG answer = step.answer;
    if ((w.mbStyle & 0x000F) == MB_RETRYCANCEL) answer = step.answer == MBID_YES ? MBID_RETRY : MBID_CANCEL;
    if (PmInputAnswer(w.hwnd, answer) || PmInputAnswer(w.hwnd, MBID_OK)) return NotYet;
    return *why = "the message box \"" + TranscriptText(w.text.c_str()) + "\" has no such button", Failed;
  }
  return Done;
}

Outcome Try(const ScriptStep& step, std::string* why) {
  std::vector<PmWindowInfo> windows;
  PmQueryWindows(&windows);
  if (step.verb == VerbOverwrite) {
    Carry(step);
    Overwriting = step.overwrite;
    return Done;
  }
  if (AnswerPrompt(step, windows)) return NotYet;
  if (step.verb == VerbAnswer) return Answer(step, windows, why);
  if (step.verb == VerbAnswerAll) return AnswerAny(step, windows, why);
  const PmWindowInfo* dialog = TopDialog(windows, step.dialog);
  if (!dialog) return *why = "dialog " + std::to_string(step.dialog) + " did not appear", NotYet;
  if (step.verb == VerbClose) {
    Carry(step);
    if (!PmInputClose(dialog->hwnd)) return *why = "dialog " + std::to_string(step.dialog) + " refused to close", Failed;
    return Done;
  }
  const PmWindowInfo* control = ControlOf(windows, *dialog, step.id);
  if (!control)
    return *why = "dialog " + std::to_string(step.dialog) + " has no control " + std::to_string(step.id), Failed;
  return ActOnControl(step, *control, why);
}

// Signs that the program is working: any window change or handled message,
// and bytes written (a long member being extracted shows nothing else). A
// step gives up only after Timeout without any of them.
struct WorkSigns {
  unsigned long activity = PmActivityCount();
  unsigned long long written = BytesWrittenByProcess();
  Clock::time_point last = Clock::now();
  Clock::time_point nextWriteCheck = last + WriteCheckEvery();

  // The byte count costs a few system calls: looked at now and then.
  static Clock::duration WriteCheckEvery() {
    return std::min<Clock::duration>(Timeout / 4, std::chrono::milliseconds(250));
  }
  void Look() {
    Clock::time_point now = Clock::now();
    unsigned long count = PmActivityCount();
    if (count != activity) {
      activity = count;
      last = now;
    }
    if (now < nextWriteCheck) return;
    nextWriteCheck = now + WriteCheckEvery();
    unsigned long long bytes = BytesWrittenByProcess();
    if (bytes != written) {
      written = bytes;
      last = now;
    }
  }
  bool Quiet() const { return Clock::now() - last > Timeout; }
  Clock::time_point NextLook() const { return std::min(last + Timeout, nextWriteCheck); }
};

void Perform(const ScriptStep& step) {
  WorkSigns signs;
  std::chrono::microseconds glance = FirstBusyGlance;
  std::string why = "the program did not come to rest";
  for (;;) {
    // Read first, so that whatever happens from here on wakes the wait below.
    unsigned long seen = PmActivityCount();
    if (step.immediate || AtRest()) {
      Outcome outcome = Try(step, &why);
      if (outcome == Done) break;
      if (outcome == Failed) Fail(step.line, why);
      // Each box answered gives the next one the whole time to come.
      if (step.verb == VerbAnswerAll) signs.last = Clock::now();
    }
    signs.Look();
    if (signs.Quiet()) {
      char quiet[64];
      std::snprintf(quiet, sizeof quiet, " while nothing happened for %.1f s", Timeout.count() / 1000.0);
      Fail(step.line, why + quiet);
    }
    if (PmAllThreadsIdle()) {
      PmWaitForActivity(seen, signs.NextLook());
      continue;
    }
    PmWaitForRest(Clock::now() + glance);
    glance = std::min(glance * 2, LongestBusyGlance);
  }
}

// After the last step: a program that sits at rest with a window up waits
// for input nobody will give.
void WatchForStuck() {
  int after = Steps.empty() ? 0 : Steps.back().line;
  Clock::time_point restingSince = Clock::now();
  unsigned long seen = PmChangeCount();
  for (;;) {
    unsigned long activity = PmActivityCount();
    std::vector<PmWindowInfo> windows;
    bool shown = PmQueryWindows(&windows) > 0;
    if (!shown || !PmAllThreadsIdle() || PmChangeCount() != seen) {
      restingSince = Clock::now();
      seen = PmChangeCount();
      PmWaitForActivity(activity, restingSince + StuckAfter);
      continue;
    }
    if (Clock::now() - restingSince < StuckAfter) {
      PmWaitForActivity(activity, restingSince + StuckAfter);
      continue;
    }
    // Only a window that takes input waits for it: never the splash over
    // the wizard.
    int waiting = PmWaitingWindow(windows);
    if (waiting < 0) Fail(after, "the script has ended, but the program waits with no window that takes input");
    const PmWindowInfo& top = windows[static_cast<size_t>(waiting)];
    std::string what = top.kind == PmKindMessageBox ? "a message box" : "dialog " + std::to_string(top.dialogId);
    Fail(after, "the script has ended, but " + what + " waits for input");
  }
}

void Run() {
  for (const ScriptStep& step : Steps) Perform(step);
  WatchForStuck();
}

void ReadTimeout() {
  const char* setting = std::getenv("TARVEN_SCRIPT_TIMEOUT");
  if (!setting || !*setting) return;
  double seconds = std::strtod(setting, nullptr);
  if (seconds > 0) Timeout = std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

int ScriptOpen(const char* arg) {
  ScriptName = arg ? arg : "";
  std::string content;
  if (ScriptName.empty() || !emu::ReadHostFile(ScriptName, content)) {
    std::fprintf(stderr, "tarven: cannot read the script \"%s\" (TARVEN_DISPLAY=script:FILE)\n", ScriptName.c_str());
    return 0;
  }
  std::string error;
  if (!ParseScript(content, &Steps, &error)) {
    std::fprintf(stderr, "tarven: script %s, %s\n", ScriptName.c_str(), error.c_str());
    return 0;
  }
  ReadTimeout();
  std::thread(Run).detach();
  return 1;
}

}  // namespace

extern const DisplayOps ScriptDisplay;
const DisplayOps ScriptDisplay = {"script", nullptr, ScriptOpen, nullptr, nullptr, nullptr};
