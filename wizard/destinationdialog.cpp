// The destination dialog, 300: the directory to install into.
#include "core/installstate.h"
#include "platform/pm.h"
#include "wizard/dialogs.h"
#include "wizard/ids.h"

// Edits InstallPath through the entry field. Each way out dismisses with 0, so the result does not
// tell OK from Cancel.
MRESULT DestinationDialog(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  switch (message) {
    case WM_INITDLG:
      WinSetWindowText(dialog, InstallSettings.InstallerTitle);
      WinSetDlgItemText(dialog, IdDestinationEntry, InstallPath);
      PlaceNearWizard(dialog);
      return 0;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case IdDestinationOk:
          // The one place where the path changes: Cancel and closing the window leave InstallPath
          // as it was. The text is stored as typed, without a check here.
          WinQueryDlgItemText(dialog, IdDestinationEntry, InstallPathSize - 1, InstallPath);
          WinDismissDlg(dialog, 0);
          break;
        case IdDestinationCancel: WinDismissDlg(dialog, 0); break;
        default: break;
      }
      return 0;
    case WM_CLOSE: WinDismissDlg(dialog, 0); return 0;
    default: return WinDefDlgProc(dialog, message, mp1, mp2);
  }
}
