// The wizard, dialog 256: the installer's main window and its buttons.
#include "wizard/wizard.h"

#include "core/installstate.h"
#include "platform/pm.h"
#include "platform/runtime.h"
#include "wizard/dialogs.h"
#include "wizard/geometry.h"
#include "wizard/installerhost.h"
#include "wizard/ids.h"
#include "wizard/pages.h"

// Length of the progress bar's shaft in pixels; asked once, then kept.
static int32_t SliderRange;

static void InitWizard(HWND wizard) {
  WizardWindow = wizard;
  WinSetWindowText(wizard, InstallSettings.InstallerTitle);
  HPOINTER icon = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, PtrWizardIcon);
  WinSendMsg(wizard, WM_SETICON, MPFROMLHANDLE(icon), MPVOID);
  WinEnableWindow(WinWindowFromID(wizard, IdBack), FALSE);
  RtBeginThread(SplashThread, ThreadStackSize, nullptr);
}

static void UpdateProgress(HWND wizard) {
  MPARAM armPosition = MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_RANGEVALUE);
  if (SliderRange == 0)
    SliderRange = SHORT2FROMMR(WinSendDlgItemMsg(wizard, IdProgressBar, SLM_QUERYSLIDERINFO, armPosition, MPVOID));
  // Without a member count there is no fraction to show; the arm stays.
  int32_t total = ArchiveFileCount;
  if (total == 0) {
    ProgressDrawn(INT32_MIN, INT32_MAX);
    return;
  }
  int32_t done;
  do {
    done = FilesDone;
    int32_t arm = ProgressArm(done, total, SliderRange);
    WinSendDlgItemMsg(wizard, IdProgressBar, SLM_SETSLIDERINFO, armPosition, MPFROMLONG(arm));
  } while (ProgressDrawn(done, ProgressArmMovesAt(done, total, SliderRange)));
}

static void PressCancel(HWND wizard) {
  // While the worker runs, Cancel only asks it to stop; it winds down
  // before its next archive member and then moves the wizard on.
  int running = StateRunning;
  if (InstallState.compare_exchange_strong(running, StateAborted)) return;
  EndWizard(wizard);
}

// The close button of the window while files are copied stops the copy
// as Cancel does, so that the user is asked about the files copied so far;
// ending there would leave them with the run's log section open, unasked.
static void CloseWizard(HWND wizard) {
  int running = StateRunning;
  if (InstallState.compare_exchange_strong(running, StateAborted)) return;
  WinDismissDlg(wizard, 0);
}

static void PressBack(HWND wizard) {
  WizardPage -= 2;
  WinPostMsg(wizard, WM_COMMAND, MPFROMSHORT(IdNext), MPVOID);
}

static void PressNext(HWND wizard) {
  ++WizardPage;
  if (WizardPage < PageWelcome || WizardPage > PageClose) return;
  EnterPage(wizard, WizardPage);
}

static void WizardCommand(HWND wizard, ULONG command) {
  switch (command) {
    case IdCancel: PressCancel(wizard); break;
    case IdBack: PressBack(wizard); break;
    case IdNext: PressNext(wizard); break;
    default: break;
  }
}

MRESULT WizardProc(HWND wizard, ULONG message, MPARAM mp1, MPARAM mp2) {
  switch (message) {
    case WM_INITDLG: InitWizard(wizard); return 0;
    case WM_WINDOWPOSCHANGED: PlaceSplash(); return WinDefDlgProc(wizard, message, mp1, mp2);
    case WM_CONTROL: return 0;
    case WM_CLOSE: CloseWizard(wizard); return 0;
    case WM_USER: UpdateProgress(wizard); return 0;
    case WM_COMMAND: WizardCommand(wizard, SHORT1FROMMP(mp1)); return 0;
    default: return WinDefDlgProc(wizard, message, mp1, mp2);
  }
}
