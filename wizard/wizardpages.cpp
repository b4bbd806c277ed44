// Entering the wizard's pages: button states, the status line, the
// secondary dialogs, the start of the worker and the closing questions.
#include <cstdio>

#include "core/failurereason.h"
#include "core/installstate.h"
#include "core/logtags.h"
#include "core/runoutcome.h"
#include "core/payload.h"
#include "core/startup.h"
#include "platform/dos.h"
#include "platform/pm.h"
#include "platform/runtime.h"
#include "system/configsys.h"
#include "system/desktopobjects.h"
#include "system/drivesync.h"
#include "system/installlog.h"
#include "system/keptfiles.h"
#include "system/systemlock.h"
#include "system/uninstallerfile.h"
#include "system/uninstallobject.h"
#include "wizard/dialogs.h"
#include "wizard/ids.h"
#include "wizard/installerhost.h"
#include "wizard/lockbox.h"
#include "wizard/logfailure.h"
#include "wizard/pages.h"
#include "wizard/productcheck.h"
#include "wizard/spacecheck.h"
#include "wizard/worker.h"

#define QuestionStyle (MB_YESNO | MB_INFORMATION | MB_SYSTEMMODAL | MB_MOVEABLE)

int WizardPage = PageWelcome;

// What became of a stopped run's files, for the last page.
enum { StoppedNothingCopied = 0, StoppedFilesRemoved = 1, StoppedFilesKept = 2 };
static int StoppedFiles = StoppedNothingCopied;

static void EnableButton(HWND wizard, ULONG id, BOOL enable) {
  WinEnableWindow(WinWindowFromID(wizard, id), enable);
}

static void SetButtons(HWND wizard, BOOL back, BOOL next, BOOL cancel) {
  EnableButton(wizard, IdBack, back);
  EnableButton(wizard, IdNext, next);
  EnableButton(wizard, IdCancel, cancel);
}

static void PostNext(HWND wizard) {
  WinPostMsg(wizard, WM_COMMAND, MPFROMSHORT(IdNext), MPVOID);
}

static int AskYes(const char* question) {
  return WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, question, InstallSettings.InstallerTitle, 0, QuestionStyle) ==
         MBID_YES;
}

static ULONG RunDialog(PFNWP procedure, ULONG id) {
  return WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, procedure, NULLHANDLE, id, nullptr);
}

static void ShowWelcome(HWND wizard) {
  EnableButton(wizard, IdBack, FALSE);
  EnableButton(wizard, IdNext, TRUE);
  WinSetDlgItemText(wizard, IdStatus, "Press Next to begin the installation...");
}

// The drive and destination dialogs; 0 when the choice failed.
static int ChooseDestination(HWND wizard) {
  WinSetDlgItemText(wizard, IdStatus, "Confirm Destination Location...");
  ULONG result = RunDialog(DriveDialog, DlgDrive);
  if (result == DID_ERROR || !DriveChosen) return 0;
  if (RunDialog(DestinationDialog, DlgDestination) == DID_ERROR) DosBeep(100, 200);
  return 1;
}

// The three secondary dialogs in turn; 0 when the choice failed.
static int ChoosePackagesAndDestination(HWND wizard) {
  WinSetDlgItemText(wizard, IdStatus, "Select Packages for Installation...");
  ULONG result = RunDialog(PackagesDialog, DlgPackages);
  if (!PackagesChosen) ShowInfoBox("No packages selected for installation!");
  if (result == DID_ERROR || !PackagesChosen) return 0;
  return ChooseDestination(wizard);
}

static void ShowReady(HWND wizard) {
  SetButtons(wizard, TRUE, TRUE, TRUE);
  WinSetDlgItemText(wizard, IdStatus, "To Begin Copying Files Press Next...");
}

// The ready page after the dialogs, or the first page when they failed.
static void StandReady(HWND wizard, int chosen) {
  if (!chosen) {
    WizardPage = PageWelcome;
    SetButtons(wizard, FALSE, TRUE, TRUE);
    WinSetDlgItemText(wizard, IdStatus, "Press Next to begin the installation...");
    return;
  }
  ShowReady(wizard);
}

static void EnterReady(HWND wizard) {
  // The secondary dialogs belong to the desktop, so the wizard's buttons
  // would stay live behind them.
  SetButtons(wizard, FALSE, FALSE, FALSE);
  TakeInstalledPlace();
  StandReady(wizard, ChoosePackagesAndDestination(wizard));
}

static void EnterCopying(HWND wizard) {
  // Everything from here to the last step reads the log, CONFIG.SYS and the
  // objects and then changes them: no other writer may come between.
  if (!TakeLockForInstall()) {
    WizardPage = PageReady;
    ShowReady(wizard);
    return;
  }
  if (!ReadyToCopy()) {
    ReleaseSystemLock();
    WizardPage = PageWelcome;
    ShowWelcome(wizard);
    return;
  }
  // A selection the drive cannot take is told before anything is copied,
  // and the user chooses the drive again.
  EnableButton(wizard, IdBack, FALSE);
  EnableButton(wizard, IdNext, FALSE);
  if (!SelectionFitsDestination()) {
    ReleaseSystemLock();
    WizardPage = PageReady;
    EnableButton(wizard, IdCancel, FALSE);
    StandReady(wizard, ChooseDestination(wizard));
    return;
  }
  WinSetDlgItemText(wizard, IdStatus, "Copying Files, Press Cancel to Abort.");
  // Running from here on: a Cancel that arrives before the worker's first
  // instruction requests the stop instead of closing the wizard under it.
  InstallState = StateRunning;
  if (RtBeginThread(InstallWorker, ThreadStackSize, nullptr) >= 0) return;
  // Without a worker nothing was copied and no final command will come.
  InstallState = StateAborted;
  PostNext(wizard);
}

#define ErrorStyle (MB_OK | MB_ERROR | MB_SYSTEMMODAL | MB_MOVEABLE)

static void ShowClosingFailure(const char* text) {
  ClosingStepFailed = 1;
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, InstallSettings.InstallerTitle, 0, ErrorStyle);
}

// A CONFIG.SYS update that failed is told, with its reason; the run
// otherwise ends as it would, so the stop is not requested.
static void UpdateConfigSys(void) {
  if (ApplyConfigEntries()) return;
  char text[512];
  snprintf(text, sizeof text, "CONFIG.SYS was left unchanged: %s!", ConfigFailure);
  ShowClosingFailure(text);
}

static void MakeDesktopObjects(void) {
  if (CreateDesktopObjects()) return;
  char text[512];
  snprintf(text, sizeof text, "The desktop object \"%s\" could not be made!", ObjectFailure);
  ShowClosingFailure(text);
}

// Without it the product has no uninstall object; the rest of the
// installation stands all the same.
static int PlaceUninstallerOrTell(void) {
  int error = 0;
  if (PlaceUninstaller(SettingsStart, &error)) return 1;
  char text[512];
  snprintf(text, sizeof text, "The uninstaller could not be placed as %s: %s!", UninstallerPath().c_str(),
           FailureReason(error));
  ShowClosingFailure(text);
  return 0;
}

static void AskClosingSteps(void) {
  const InstallSettingsRecord& s = InstallSettings;
  // A complete installation leaves the shared uninstaller behind; its
  // object is made with the product's other objects.
  int uninstaller = PlaceUninstallerOrTell();
  if ((*s.ProgramObjects || *s.FolderObjects || *s.ShadowObjects) &&
      AskYes("Do you wish to make WPS items on your desktop?")) {
    MakeDesktopObjects();
    if (uninstaller) CreateUninstallObject(UninstallerPath());
  }
  ReportLogFailure();
  if ((*s.ConfigSetVariables || *s.ConfigPathVariables) &&
      AskYes("Do you wish to add the required entries to your CONFIG.SYS?"))
    UpdateConfigSys();
}

static void RemoveThisRunsFiles(HWND wizard) {
  CloseInstallLog(LogTagRemoved "\r\n" LogTagEnd "\r\n");
  RemoveInstalledFiles();
  FilesDone = 0;
  WinPostMsg(wizard, WM_USER, MPVOID, MPVOID);
}

static void OfferRemoval(HWND wizard) {
  // The removal pass deletes the files of the product's last log section;
  // when this run wrote no section, that would be an earlier installation.
  if (!LogFile || !LogSectionStarted) return;
  // With no file copied there is nothing to ask about; the removal still
  // puts back a file that was set aside for one that never came.
  if (FilesRecorded == 0) {
    RemoveThisRunsFiles(wizard);
    return;
  }
  if (!AskYes("Do you wish to delete the files that were already copied?")) {
    StoppedFiles = StoppedFilesKept;
    return;
  }
  StoppedFiles = StoppedFilesRemoved;
  RemoveThisRunsFiles(wizard);
}

static void EnterCopied(HWND wizard) {
  EnableButton(wizard, IdBack, FALSE);
  EnableButton(wizard, IdNext, FALSE);
  WinSetDlgItemText(wizard, IdStatus, InstallState == StateDone ? "Files finished Copying." : "Copying was stopped.");
  WinSetDlgItemText(wizard, IdNext, "Next >");
  // The files are written; the sync before "<End>" writes what is left.
  // Syncing on while the user is asked would flush the disk every few
  // milliseconds for nothing.
  RtStopSyncAhead();
  if (InstallState == StateDone) AskClosingSteps();
  else OfferRemoval(wizard);
  PostNext(wizard);
}

static const char* ClosingStatus(void) {
  if (InstallState == StateDone) return "Installation has completed, press Finish to close Install.";
  switch (StoppedFiles) {
    case StoppedFilesRemoved: return "The installation was stopped and its files were removed, press Finish to close Install.";
    case StoppedFilesKept: return "The installation was stopped; the files copied were kept, press Finish to close Install.";
    default: return "The installation was stopped before any file was copied, press Finish to close Install.";
  }
}

static void EnterComplete(HWND wizard) {
  EnableButton(wizard, IdBack, FALSE);
  EnableButton(wizard, IdNext, TRUE);
  if (!LogClosed) {
    // Before "<End>", everything it vouches for is on the disk, with one
    // sync of each drive: the new files, their directories and records,
    // what the closing steps wrote (the shared uninstaller, whether or not
    // a CONFIG.SYS change synced it already), the files of a stopped run
    // that the user kept. "<End>" is on the disk before the page says the
    // run is over. The earlier files are kept until then (a kill before it
    // leaves them to be put back): from "<End>" on nothing puts them back.
    SyncDrives({InstallPath, LogPath});
    // A stopped run's section says so, or it would read as a complete one.
    const char* end = StoppedFiles == StoppedFilesKept ? LogTagStopped "\r\n" LogTagEnd "\r\n" : LogTagEnd "\r\n";
    if (CloseInstallLog(end)) {
      DeleteKeptFiles();
    } else {
      ReportLogFailure();
    }
  }
  ReleaseSystemLock();
  WinSetDlgItemText(wizard, IdStatus, ClosingStatus());
  // On the page, not in a box: an unattended run's script has no step for it.
  if (ConfigSysChanged) WinSetDlgItemText(wizard, IdNotice, "CONFIG.SYS was changed: restart OS/2 for the change to take effect.");
  WinSetDlgItemText(wizard, IdNext, "Finish");
}

void EndWizard(HWND wizard) {
  HWND splash = SplashWindow;
  if (splash != NULLHANDLE) WinSendMsg(splash, WM_CLOSE, MPVOID, MPVOID);
  WinDismissDlg(wizard, 0);
}

void EnterPage(HWND wizard, int page) {
  switch (page) {
    case PageWelcome: ShowWelcome(wizard); break;
    case PageReady: EnterReady(wizard); break;
    case PageCopying: EnterCopying(wizard); break;
    case PageCopied: EnterCopied(wizard); break;
    case PageComplete: EnterComplete(wizard); break;
    case PageClose: EndWizard(wizard); break;
    default: break;
  }
}
