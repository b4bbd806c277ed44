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

static void PostProgress(void) { WinPostMsg(WizardWindow, WM_USER, MPVOID, MPVOID); }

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
