// The overwrite prompt, dialog 269: asks whether an existing file is to be
// replaced. It runs on the worker's thread and is owned by the desktop, so
// the wizard stays usable meanwhile; its Cancel button is therefore off
// while the question waits.
#include <cstdarg>

#include "core/installstate.h"
#include "platform/pm.h"
#include "wizard/boundedtext.h"
#include "wizard/dialogs.h"
#include "wizard/errorbox.h"
#include "wizard/ids.h"

char PromptText[PromptTextSize];

static void EnableWizardCancel(BOOL enable) {
  WinEnableWindow(WinWindowFromID(WizardWindow, IdCancel), enable);
}

static void AnswerPrompt(HWND dialog, ULONG command) {
  switch (command) {
    case IdPromptYes: WinDismissDlg(dialog, OverwriteYes); break;
    case IdPromptNo: WinDismissDlg(dialog, OverwriteNo); break;
    case IdPromptAll: WinDismissDlg(dialog, OverwriteAll); break;
    case IdPromptCancel:
      AbortReason = ReasonUserAbort;
      InstallState = StateAborted;
      WinDismissDlg(dialog, OverwriteCancel);
      break;
    default: break;
  }
}

static MRESULT OverwriteDialog(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  switch (message) {
    case WM_INITDLG:
      WinSetWindowText(dialog, InstallSettings.InstallerTitle);
      EnableWizardCancel(FALSE);
      WinSetDlgItemText(dialog, IdPromptText, PromptText);
      PlaceNearWizard(dialog);
      return 0;
    case WM_COMMAND:
      EnableWizardCancel(TRUE);
      AnswerPrompt(dialog, SHORT1FROMMP(mp1));
      return 0;
    default: return WinDefDlgProc(dialog, message, mp1, mp2);
  }
}

unsigned OverwritePrompt(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  FormatBounded(PromptText, sizeof PromptText, format, arguments);
  va_end(arguments);
  return WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, OverwriteDialog, NULLHANDLE, DlgOverwrite, nullptr);
}
