// The splash: bitmap 262 over the wizard, on a thread of its own.
#include "core/installstate.h"
#include "platform/pm.h"
#include "wizard/dialogs.h"
#include "wizard/ids.h"
#include "wizard/resources.h"

MRESULT SplashDialog(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  switch (message) {
    case WM_INITDLG:
      // This must come before PlaceSplash, which returns at once while SplashWindow is null.
      SplashWindow = dialog;
      PlaceSplash();
      return 0;
    case WM_CLOSE: WinDismissDlg(dialog, 0); return 0;
    default: return WinDefDlgProc(dialog, message, mp1, mp2);
  }
}

void SplashThread(void*) {
  HAB anchor = WinInitialize(0);
  // A thread needs its own anchor block and message queue before it can create windows; both are
  // released in reverse order once the dialog ends.
  HMQ queue = WinCreateMsgQueue(anchor, 0);
  PaintSplashBitmap();
  WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, SplashDialog, NULLHANDLE, DlgSplash, nullptr);
  WinDestroyMsgQueue(queue);
  WinTerminate(anchor);
}
