// The progress window of the uninstaller. The removal's thread sets the
// status line itself and posts WM_USER for the bar and, when it ends, the
// Next command that closes the window, as the installation worker does.
#include "wizard/uninstallerprogress.h"

#include <atomic>

#include "platform/pm.h"
#include "platform/runtime.h"
#include "wizard/geometry.h"
#include "wizard/ids.h"

namespace {

HWND ProgressWindow;
std::string Caption;
int Steps;
std::atomic<int> StepsDone;
int (*Removal)(void);
int RemovalResult;

void RemovalThread(void*) {
  HAB anchor = WinInitialize(0);
  HMQ queue = WinCreateMsgQueue(anchor, 0);
  RemovalResult = Removal();
  WinPostMsg(ProgressWindow, WM_COMMAND, MPFROMSHORT(IdNext), MPVOID);
  WinDestroyMsgQueue(queue);
  WinTerminate(anchor);
}

void InitProgress(HWND window) {
  ProgressWindow = window;
  WinSetWindowText(window, Caption.c_str());
  for (ULONG id : {IdBack, IdNext, IdCancel}) WinEnableWindow(WinWindowFromID(window, id), FALSE);
  WinSetDlgItemText(window, IdStatus, "Removing...");
  if (RtBeginThread(RemovalThread, ThreadStackSize, nullptr) >= 0) return;
  // Without the thread the removal runs here; the window closes after it.
  RemovalResult = Removal();
  WinPostMsg(window, WM_COMMAND, MPFROMSHORT(IdNext), MPVOID);
}

void MoveBar(HWND window) {
  MPARAM armPosition = MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_RANGEVALUE);
  int32_t range = SHORT2FROMMR(WinSendDlgItemMsg(window, IdProgressBar, SLM_QUERYSLIDERINFO, armPosition, MPVOID));
  int done = StepsDone < Steps ? StepsDone.load() : Steps;
  if (Steps > 0)
    WinSendDlgItemMsg(window, IdProgressBar, SLM_SETSLIDERINFO, armPosition,
                      MPFROMLONG(ProgressArm(done, Steps, range)));
}

MRESULT ProgressProc(HWND window, ULONG message, MPARAM mp1, MPARAM mp2) {
  switch (message) {
    case WM_INITDLG: InitProgress(window); return 0;
    case WM_USER: MoveBar(window); return 0;
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == IdNext) WinDismissDlg(window, 0);
      return 0;
    case WM_CLOSE: return 0;  // the removal ends it
    default: return WinDefDlgProc(window, message, mp1, mp2);
  }
}

}  // namespace

int RunShowingProgress(const std::string& caption, int steps, int (*removal)(void)) {
  Caption = caption;
  Steps = steps;
  StepsDone = 0;
  Removal = removal;
  RemovalResult = 1;
  if (WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, ProgressProc, NULLHANDLE, DlgWizard, nullptr) == DID_ERROR)
    RemovalResult = removal();
  ProgressWindow = NULLHANDLE;
  return RemovalResult;
}

void ProgressStep(const char* line) {
  HWND window = ProgressWindow;
  if (window == NULLHANDLE) return;
  WinSetDlgItemText(window, IdStatus, line);
  ++StepsDone;
  WinPostMsg(window, WM_USER, MPVOID, MPVOID);
}
