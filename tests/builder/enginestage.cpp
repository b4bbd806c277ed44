/*
 * Runs the installer's extraction engine on an archive held in memory and gathers what it reports.
 * The engine works on global state, so TestWithEngine puts the archive in a temporary file, sets
 * those globals, installs the callbacks and only then starts extraction. Runs therefore cannot
 * overlap. EngineCodes needs none of this: it calls the table builder directly and reads the codes
 * back from its table.
 */
#include "tests/builder/enginestage.h"

#include <cstdarg>
#include <cstdio>

#include "ace/engine.h"
#include "ace/enginehost.h"
#include "ace/hufftables.h"
#include "core/installstate.h"
#include "platform/runtime.h"

namespace {
std::vector<std::string> Messages;
std::vector<int> Outcomes;
void CollectOutcome(const MemberReportRecord* report) { Outcomes.push_back(report->Outcome); }
}  // namespace

// Keeps the text, cut at 1023 characters, and marks the installation aborted; TestWithEngine
// resets that state before each run.
static int ShowError(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Messages.push_back(text);
  AbortReason = ReasonError;
  InstallState = StateAborted;
  return 1;
}

static unsigned Decline(const char*, ...) { return OverwriteNo; }
static int WriteNoLog(const char*, ...) { return 1; }
static void ShowNoProgress(void) {}
static int NoBreak(void) { return 0; }
// The entries go by position, so their order must follow EngineHost's fields.
static const EngineHost StageHost = {ShowError, Decline, Decline, WriteNoLog, ShowNoProgress, NoBreak, nullptr, nullptr, nullptr};

// Test mode writes nothing; any attempt is refused.
FILE* RtOpen(const char*, const char*) { return nullptr; }
int RtRemove(const char*) { return -1; }
int RtRmdir(const char*) { return -1; }
int RtMkdir(const char*) { return -1; }
int RtExists(const char*) { return 0; }
int RtIsDir(const char*) { return 0; }
int RtPathState(const char*) { return 0; }

EngineVerdict TestWithEngine(const std::vector<unsigned char>& archive) {
  Messages.clear();
  Outcomes.clear();
  // The temporary file disappears when it is closed.
  SelfFile = tmpfile();
  fwrite(archive.data(), 1, archive.size(), SelfFile);
  ArchiveStart = 0;
  ArchiveSize = static_cast<int32_t>(archive.size());
  InstallState = StateRunning;
  AbortReason = ReasonNone;
  FilesDone = 0;
  MemberHook = CollectOutcome;
  SetEngineHost(&StageHost);
  ResetEngine();
  ExtractArchive("Installer", ModeTest);
  MemberHook = nullptr;
  fclose(SelfFile);
  SelfFile = nullptr;
  return {Messages, Outcomes, EngineError};
}

std::vector<unsigned> EngineCodes(const std::vector<unsigned char>& widths, int tableBits) {
  std::vector<uint8_t> copy(widths.begin(), widths.end());
  copy.resize(SortArraySize, 0);
  // 0xFFFF marks entries no symbol fills; it fails the range check below.
  std::vector<uint16_t> table(DecodeTableSize, 0xFFFF);
  std::vector<unsigned> codes(widths.size(), 0);
  if (!BuildDecodeTable(tableBits, static_cast<unsigned>(widths.size() - 1), copy.data(), table.data()))
    return codes;
  // A symbol fills every entry that begins with its code, so shifting out the spare bits recovers
  // it. With 11 table bits and width 3, entries 1280 to 1535 all give 5.
  for (size_t e = size_t{1} << tableBits; e-- > 0;) {
    uint16_t s = table[e];
    if (s < widths.size() && widths[s]) codes[s] = static_cast<unsigned>(e >> (tableBits - copy[s]));
  }
  return codes;
}
