// The installation worker. It runs on a thread of its own with its own
// message queue, because the error box and the overwrite prompt are shown
// from it.
#include "wizard/worker.h"

#include <cstdio>
#include <cstring>

#include "ace/engine.h"
#include "ace/messages.h"
#include "core/payload.h"
#include "core/installstate.h"
#include "core/exitcodes.h"
#include "core/failurereason.h"
#include "core/os2path.h"
#include "core/startup.h"
#include "platform/dos.h"
#include "platform/pm.h"
#include "platform/runtime.h"
#include "system/bootdrive.h"
#include "system/installlog.h"
#include "system/recordeddirs.h"
#include "wizard/dialogs.h"
#include "wizard/errorbox.h"
#include "wizard/ids.h"
#include "wizard/installerhost.h"
#include "wizard/logfailure.h"
#include "wizard/selfcheck.h"

#define WorkPathSize 2048
#define StatusTextSize 512
#define FinalReportStyle (MB_OK | MB_ERROR | MB_SYSTEMMODAL | MB_MOVEABLE)

// Before the first file is written: a damaged or cut file is told in one
// box and nothing is installed.
static int CheckInstallerFile(void) {
  WinSetDlgItemText(WizardWindow, IdStatus, "Checking the installer...");
  char part[64];
  if (InstallerFileIsWhole(part, sizeof part)) return 1;
  StopBox(ReasonInstallerDamaged, "The installer file is damaged (%s). Obtain it again.", part);
  return 0;
}

static void OpenLogOrEnd(void) {
  if (OpenInstallLog()) return;
  ErrorBox("Log file \"%s\" open failed! Installation aborted!", LogPath);
  RtExit(ExitNoFile);
}

// Creates a directory that is not there yet, its record first. 0 when the
// record could not be written.
// Why a level of the destination could not be made (errno), for the
// message that stops the run; 0 when every level was made.
static int DestinationError = 0;

static int CreateRecordedDirectory(const char* path) {
  if (RtExists(path)) return 1;
  int made = MakeRecordedDirectory(path, path);
  if (made == 1 && !DestinationError) DestinationError = errno;
  return made != 2;
}

// Creates every missing level of InstallPath, outermost first, and records
// each one this run made. The drive's root ("X:\") is never cut. 0 when a
// record could not be written.
static int CreateDestinationDirectories(void) {
  char work[WorkPathSize];
  snprintf(work, sizeof work, "%s", InstallPath);
  DestinationError = 0;
  size_t length = strlen(work);
  for (size_t i = 3; i < length; ++i) {
    if (work[i] != '\\') continue;
    work[i] = '\0';
    int recorded = CreateRecordedDirectory(work);
    work[i] = '\\';
    if (!recorded) return 0;
  }
  return CreateRecordedDirectory(InstallPath);
}

// From here on the engine creates every member relative to the current
// directory, so the destination must be the current drive and directory.
// 0 when it cannot be: a destination that is not a directory, or that
// cannot be entered, would send every member to whatever directory is
// current instead.
static int EnterDestination(void) {
  if (InstallPath[0] >= 'a' && InstallPath[0] <= 'z') InstallPath[0] = static_cast<char>(InstallPath[0] - 'a' + 'A');
  APIRET disk = NO_ERROR;
  if (strlen(InstallPath) >= 3 && InstallPath[1] == ':' && InstallPath[2] == '\\')
    disk = DosSetDefaultDisk(static_cast<ULONG>(InstallPath[0] - 0x40));
  return disk == NO_ERROR && RtIsDir(InstallPath) && DosSetCurrentDir(InstallPath) == NO_ERROR;
}

static void ReportUnusableDestination(void) {
  char why[64];
  if (RtExists(InstallPath) && !RtIsDir(InstallPath)) snprintf(why, sizeof why, "a file of that name exists");
  else if (RtIsDir(InstallPath)) snprintf(why, sizeof why, "it cannot be made the current directory");
  else if (DestinationError) snprintf(why, sizeof why, "it could not be created (%s)", FailureReason(DestinationError));
  else snprintf(why, sizeof why, "it could not be created");
  ErrorBox("The destination \"%s\" cannot be used: %s! Installation aborted!", InstallPath, why);
}

// Everything recorded below the destination is spelt as the destination
// is: one spelling for it, whatever form it came in. 0 when it is no full
// path (only a hand-made installer's default can be).
static int UseCanonicalDestination(void) {
  char canonical[InstallPathSize];
  if (CanonicalPath(InstallPath, AsciiCodePage, 0, canonical, sizeof canonical) != PathAbsolute) {
    ErrorBox("The destination \"%s\" cannot be used: it is not a full path! Installation aborted!", InstallPath);
    return 0;
  }
  snprintf(InstallPath, InstallPathSize, "%s", canonical);
  return 1;
}

// The header, the destination's directories and the destination itself;
// 0, with the reason shown, when the installation cannot begin.
static int PrepareDestination(void) {
  if (!UseCanonicalDestination()) return 0;
  if (!StartLogSection() || !CreateDestinationDirectories()) {
    ReportLogFailure();
    return 0;
  }
  if (EnterDestination()) return 1;
  ReportUnusableDestination();
  return 0;
}

static int CountSelectedPackages(void) {
  int count = 0;
  for (int i = 0; i < PackageTotal(); ++i) count += PackageSelected[i] == 1;
  return count;
}

static void InstallPackage(int package, int ordinal, int total) {
  int located = LocateArchive(package);
  ForgetProgressDrawn();
  char status[StatusTextSize];
  const char* name = InstallSettings.PackageNames[package];
  FormatCopyingStatus(status, sizeof status, name ? name : "", ordinal, total);
  WinSetDlgItemText(WizardWindow, IdStatus, status);
  if (!located) {
    // Without its record the package's archive cannot be told from the
    // bytes around it; reading there would unpack whatever stands there.
    StopBox(ReasonDamaged, InvalidArchiveText, "Installer.ACE");
    return;
  }
  ResetEngine();
  ExtractArchive("Installer", ModeExtract);
  // An archive that ends before the members its record counts was cut
  // short: the files behind the cut would be missing without a word.
  if (InstallState != StateAborted && FilesDone < ArchiveFileCount) StopBox(ReasonDamaged, InvalidArchiveText, "Installer.ACE");
}

static void InstallSelectedPackages(void) {
  int total = CountSelectedPackages();
  if (total == 0) {
    ShowInfoBox("No packages selected for installation!");
    return;
  }
  int ordinal = 0;
  for (int i = 0; i < PackageTotal(); ++i)
    if (PackageSelected[i] == 1) InstallPackage(i, ++ordinal, total);
}

static void ReportOutcome(void) {
  const char* text = nullptr;
  // An error of the disk or the destination was told by its own box; only
  // damaged data makes the installer itself suspect.
  if (AbortReason == ReasonDamaged) text = "Error unpacking files, Installer may be corrupt!";
  if (AbortReason == ReasonUserAbort) text = "User aborted installation!";
  if (text) WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, InstallSettings.InstallerTitle, 0, FinalReportStyle);
  // A Cancel pressed on the wizard at this very moment must not be lost.
  int running = StateRunning;
  InstallState.compare_exchange_strong(running, StateDone);
}

void InstallWorker(void*) {
  HAB anchor = WinInitialize(0);
  HMQ queue = WinCreateMsgQueue(anchor, 0);
  // The wizard marks the run as started before it starts this thread; a stop
  // it requested meanwhile must stand.
  int idle = StateIdle;
  InstallState.compare_exchange_strong(idle, StateRunning);
  UseBootDrivePaths();
  if (CheckInstallerFile()) {
    OpenLogOrEnd();
    if (PrepareDestination()) {
      // The files go on the disk while they are written; the sync before the
      // kept copies go then has little left to do.
      RtSyncAhead(InstallPath);
      InstallSelectedPackages();
    }
  }
  ReportOutcome();
  WinPostMsg(WizardWindow, WM_COMMAND, MPFROMSHORT(IdNext), MPVOID);
  WinDestroyMsgQueue(queue);
  WinTerminate(anchor);
}
