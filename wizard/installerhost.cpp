// The engine's surroundings in the installer: the wizard's error box and
// overwrite prompt (which also asks for the next volume), the install log,
// the WM_USER post that moves the progress bar, and Ctrl+C.
#include "wizard/installerhost.h"

#include <cstdarg>
#include <cstring>
#include <cstdio>

#include "ace/userbreak.h"
#include "ace/output.h"
#include "core/installstate.h"
#include "core/logtags.h"
#include "core/os2path.h"
#include "platform/pm.h"
#include "system/installlog.h"
#include "system/keptfiles.h"
#include "system/recordeddirs.h"
#include "wizard/errorbox.h"
#include "wizard/logfailure.h"

int FilesRecorded;

namespace {

std::atomic<bool> ProgressPosted{false};
// The span drawn: the count in the low half, the count that moves the arm
// in the high half; an empty span posts at every member.
std::atomic<uint64_t> ProgressSpan{0};

uint64_t Span(int32_t from, int32_t to) {
  return static_cast<uint32_t>(from) | static_cast<uint64_t>(static_cast<uint32_t>(to)) << 32;
}

int OutsideSpan(int32_t done, uint64_t span) {
  return done < static_cast<int32_t>(span & 0xFFFFFFFFu) || done >= static_cast<int32_t>(span >> 32);
}

void PostProgress(void) {
  if (!OutsideSpan(FilesDone, ProgressSpan)) return;
  if (ProgressPosted.exchange(true)) return;
  if (!WinPostMsg(WizardWindow, WM_USER, MPVOID, MPVOID)) ProgressPosted = false;
}

}  // namespace

int ProgressDrawn(int32_t done, int32_t movesAt) {
  uint64_t span = Span(done, movesAt);
  ProgressSpan = span;
  ProgressPosted = false;
  return OutsideSpan(FilesDone, span);
}

void ForgetProgressDrawn(void) { ProgressSpan = 0; }

// A record that cannot be written stops the installation with its box.
static int WriteLogRecord(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int written = LogRecordV(format, args);
  va_end(args);
  if (!written) ReportLogFailure();
  else if (strncmp(format, LogTagFileInst, sizeof LogTagFileInst - 1) == 0) ++FilesRecorded;
  return written;
}

static int KeepFile(const char* name) {
  int kept = KeepReplacedFile(name);
  if (kept == 1) ReportLogFailure();
  return kept;
}

// The record goes first, so that no run leaves a directory its log does
// not name.
static int MakeDirectory(const char* name) {
  char path[InstallPathSize + OutputNameSize + 1];
  JoinOs2Path(InstallPath, name, path, sizeof path);
  int made = MakeRecordedDirectory(path, name);
  if (made == 2) ReportLogFailure();
  return made;
}

const EngineHost InstallerHost = {EngineErrorBox, OverwritePrompt, OverwritePrompt,   WriteLogRecord, PostProgress,
                                  TakeInterrupt,  KeepFile,        NoteInstalledFile, MakeDirectory};
