// The recording of a run as a script (see recorder.h).
#include "platform/display/recorder.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/display/scriptsteps.h"
#include "platform/display/textcodepage.h"

namespace {

struct Recorded {
  PmInputKind kind = InputPress;
  ULONG dialog = 0, id = 0;
  std::string line;
};

// Never destroyed: a window thread may still record while another thread
// ends the process.
std::mutex& RecordLock = *new std::mutex;
std::string& RecordName = *new std::string;
std::string& RecordDisplay = *new std::string;
std::vector<Recorded>& Steps = *new std::vector<Recorded>;
bool Recording = false;

std::string Control(const RecordedInput& in) { return std::to_string(in.dialog) + " " + std::to_string(in.id); }

std::string Verb(const char* name, const RecordedInput& in) { return std::string(name) + (in.busy ? "! " : " "); }

// Drops the steps at the end that the new one makes pointless: those of
// the same control and of the kinds given.
void DropTrailing(const RecordedInput& in, PmInputKind a, PmInputKind b) {
  while (!Steps.empty()) {
    const Recorded& last = Steps.back();
    if (last.dialog != in.dialog || last.id != in.id || (last.kind != a && last.kind != b)) return;
    Steps.pop_back();
  }
}

void Add(const RecordedInput& in, PmInputKind kind, const std::string& line) {
  Steps.push_back({kind, in.dialog, in.id, line});
}

void AddCursor(const RecordedInput& in) {
  Add(in, InputCursor, Verb("cursor", in) + Control(in) + " " + std::to_string(in.cursor));
}

// Replayed, a select step leaves the cursor on its last line (or where it
// was, for no line); a cursor step follows when it stood elsewhere.
void AddSelect(const RecordedInput& in) {
  DropTrailing(in, InputSelect, InputCursor);
  std::string line = Verb("select", in) + Control(in);
  for (LONG n : in.selected) {
    line += ' ';
    line += std::to_string(n);
  }
  Add(in, InputSelect, line);
  bool cursorFollows = in.selected.empty() ? in.cursor >= 0 : in.cursor != in.selected.back();
  if (cursorFollows) AddCursor(in);
}

// Enough of a message box's text to find it again: its first line up to
// anything that would read as a comment or a quote in a script.
std::string MatchText(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return "";
  std::string line = text.substr(begin, text.find_first_of("\r\n", begin) - begin);
  line = line.substr(0, line.find_first_of("#\""));
  size_t end = line.find_last_not_of(" \t");
  return end == std::string::npos ? "" : line.substr(0, end + 1);
}

const char* AnswerWord(ULONG mbid) {
  switch (mbid) {
    case MBID_YES: return "yes";
    case MBID_NO: return "no";
    case MBID_OK: return "ok";
    case MBID_CANCEL: return "cancel";
    case MBID_RETRY: return "retry";
    default: return nullptr;
  }
}

void AddAnswer(const RecordedInput& in) {
  const char* word = AnswerWord(in.mbid);
  if (!word) {
    Add(in, InputAnswer, "# a message box was answered with " + std::to_string(in.mbid) + ", which no step gives");
    return;
  }
  std::string match = MatchText(WindowTextToUtf8(in.text));
  Add(in, InputAnswer, Verb("answer", in) + word + (match.empty() ? "" : " " + match));
}

bool IsPromptAnswer(const Recorded& step) { return step.kind == InputPress && step.dialog == PromptDialog; }

// The overwrite step that stands for every answer of the prompt, or
// nullptr when the answers differ in what they did.
const char* OverwriteStep() {
  bool any = false, replaced = false, kept = false;
  for (const Recorded& step : Steps) {
    if (!IsPromptAnswer(step)) continue;
    any = true;
    if (step.id == PromptYes || step.id == PromptAll) replaced = true;
    else if (step.id == PromptNo) kept = true;
    else return nullptr;
  }
  if (!any || replaced == kept) return nullptr;
  return replaced ? "overwrite all" : "overwrite none";
}

std::string Script() {
  std::string text = "# Recorded from a run in the " + RecordDisplay +
                     " display; replay it with TARVEN_DISPLAY=script:FILE.\n";
  const char* overwrite = OverwriteStep();
  if (overwrite) text += std::string(overwrite) + "\n";
  for (const Recorded& step : Steps)
    if (!overwrite || !IsPromptAnswer(step)) text += step.line + "\n";
  return text;
}

void WriteScript() {
  FILE* file = std::fopen(RecordName.c_str(), "w");
  if (!file) {
    std::fprintf(stderr, "tarven: cannot write the recording %s\n", RecordName.c_str());
    Recording = false;
    return;
  }
  std::string text = Script();
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
}

}  // namespace

void RecordOpen(const char* display) {
  std::lock_guard<std::mutex> hold(RecordLock);
  static bool tried = false;
  if (tried) return;
  tried = true;
  const char* name = std::getenv("TARVEN_RECORD");
  if (!name || !*name) return;
  RecordName = name;
  RecordDisplay = display ? display : "";
  // The file is first written with the first step: a script display may
  // still have to read its steps from the same file.
  Recording = true;
}

void RecordInput(const RecordedInput& in) {
  std::lock_guard<std::mutex> hold(RecordLock);
  if (!Recording) return;
  switch (in.kind) {
    case InputFocus: return;
    case InputMove: return;  // where windows stand changes nothing a script does
    case InputPress: Add(in, InputPress, Verb("press", in) + Control(in)); break;
    case InputSelect: AddSelect(in); break;
    case InputCursor:
      DropTrailing(in, InputCursor, InputCursor);
      AddCursor(in);
      break;
    case InputSetText:
      DropTrailing(in, InputSetText, InputSetText);
      {
        std::string line = Verb("type", in) + Control(in);
        if (!in.text.empty()) {
          line += ' ';
          line += ScriptText(WindowTextToUtf8(in.text));
        }
        Add(in, InputSetText, line);
      }
      break;
    case InputClose: Add(in, InputClose, Verb("close", in) + std::to_string(in.dialog)); break;
    case InputAnswer: AddAnswer(in); break;
  }
  WriteScript();
}
