// The destination dialog, 300: the directory to install into.
#include <cstdio>

#include "core/destinationcheck.h"
#include "core/installstate.h"
#include "platform/dos.h"
#include "platform/pm.h"
#include "wizard/dialogs.h"
#include "wizard/ids.h"

#define RefusalStyle (MB_OK | MB_ERROR | MB_MOVEABLE)

static void Refuse(const char* typed, const char* why) {
  char text[InstallPathSize + 256];
  snprintf(text, sizeof text, "The destination \"%s\" cannot be used: %s.", typed, why);
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, InstallSettings.InstallerTitle, 0, RefusalStyle);
}

static int DriveExists(char letter) {
  FSALLOCATE space;
  // Setting bit 0x20 makes an ASCII letter lower case, so 'C' and 'c' both give drive 3.
  ULONG drive = static_cast<ULONG>((letter | 0x20) - 'a' + 1);
  // Only ERROR_INVALID_DRIVE counts as missing; a drive that fails otherwise, say for want of a
  // medium, exists.
  return DosQueryFSInfo(drive, FSIL_ALLOC, &space, sizeof space) != ERROR_INVALID_DRIVE;
}

// The typed destination in its one spelling, or a box that says what is
// wrong with it; the dialog stays open then.
static int TakeDestination(HWND dialog) {
  char typed[InstallPathSize], canonical[InstallPathSize];
  WinQueryDlgItemText(dialog, IdDestinationEntry, InstallPathSize - 1, typed);
  int fault = CheckDestination(typed, canonical, sizeof canonical);
  if (fault != DestinationUsable) {
    Refuse(typed, DestinationFaultText(fault));
    return 0;
  }
  // Relies on a usable destination beginning with its drive letter, so it must follow
  // CheckDestination.
  if (!DriveExists(canonical[0])) {
    char why[64];
    snprintf(why, sizeof why, "this system has no drive %c:", canonical[0]);
    Refuse(typed, why);
    return 0;
  }
  // InstallPath is written only after both checks have passed, so a refused or cancelled entry
  // leaves the earlier path in place.
  snprintf(InstallPath, InstallPathSize, "%s", canonical);
  return 1;
}

// OK, Cancel and closing all dismiss with 0, so the result does not tell them apart; what OK adds
// is the new InstallPath.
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
          // After a refusal the dialog stays open with the typed text, ready to be corrected.
          if (TakeDestination(dialog)) WinDismissDlg(dialog, 0);
          break;
        case IdDestinationCancel: WinDismissDlg(dialog, 0); break;
        default: break;
      }
      return 0;
    case WM_CLOSE: WinDismissDlg(dialog, 0); return 0;
    default: return WinDefDlgProc(dialog, message, mp1, mp2);
  }
}
