// The drive dialog, 311: the drive to install on, from the drives that have
// free space.
#include <cstdio>
#include <cstring>

#include "core/installstate.h"
#include "platform/dos.h"
#include "platform/pm.h"
#include "wizard/dialogs.h"
#include "wizard/ids.h"
#include "wizard/productcheck.h"

#define FirstListedDrive 3   // C:
#define LastListedDrive 26   // Z:
#define FsInfoSize 160

// Drive number of each line of the list, in list order.
static ULONG DriveNumbers[LastListedDrive - FirstListedDrive + 1];
static int DriveLines;

int64_t QueryFreeSpace(ULONG drive) {
  alignas(FSALLOCATE) unsigned char buffer[FsInfoSize];
  memset(buffer, 0, sizeof buffer);
  // A drive without a medium must not raise the system's hard-error pop-up.
  DosError(FERR_DISABLEHARDERR);
  APIRET rc = DosQueryFSInfo(drive, FSIL_ALLOC, buffer, sizeof buffer);
  DosError(FERR_ENABLEHARDERR);
  if (rc != NO_ERROR) return 0;
  FSALLOCATE info;
  memcpy(&info, buffer, sizeof info);
  uint64_t bytes = 0;
  if (__builtin_mul_overflow(static_cast<uint64_t>(info.cUnitAvail), info.cSectorUnit, &bytes) ||
      __builtin_mul_overflow(bytes, static_cast<uint64_t>(info.cbSector), &bytes) || bytes > INT64_MAX)
    return INT64_MAX;
  return static_cast<int64_t>(bytes);
}

static void FillDriveList(HWND dialog) {
  DriveLines = 0;
  for (ULONG drive = FirstListedDrive; drive <= LastListedDrive; ++drive) {
    int64_t free = QueryFreeSpace(drive);
    if (free <= 0) continue;
    DriveNumbers[DriveLines++] = drive;
    char line[64];
    snprintf(line, sizeof line, "Drive %c: %lld bytes free.", static_cast<char>(drive + 0x40),
             static_cast<long long>(free));
    WinSendDlgItemMsg(dialog, IdDriveList, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(line));
  }
}

// An upgrade goes where the product is: the cursor starts on its drive.
static void StartOnInstalledDrive(HWND dialog) {
  if (!InstalledPlaceTaken) return;
  for (int line = 0; line < DriveLines; ++line)
    if (static_cast<char>(DriveNumbers[line] + 0x40) == InstallPath[0])
      WinSendDlgItemMsg(dialog, IdDriveList, LM_SELECTITEM, MPFROMSHORT(line), MPFROMLONG(TRUE));
}

static void TakeCursorDrive(HWND dialog) {
  MRESULT answer = WinSendDlgItemMsg(dialog, IdDriveList, LM_QUERYSELECTION, MPFROMSHORT(LIT_CURSOR), MPVOID);
  SHORT line = static_cast<SHORT>(SHORT1FROMMR(answer));
  if (line < 0 || line >= DriveLines) return;
  char letter = static_cast<char>(DriveNumbers[line] + 0x40);
  // An empty path has no first character to replace; it becomes the root.
  if (InstallPath[0] == '\0') snprintf(InstallPath, InstallPathSize, "%c:\\", letter);
  else InstallPath[0] = letter;
}

MRESULT DriveDialog(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  switch (message) {
    case WM_INITDLG:
      FillDriveList(dialog);
      StartOnInstalledDrive(dialog);
      return 0;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case IdListOk:
          TakeCursorDrive(dialog);
          DriveChosen = 1;
          WinDismissDlg(dialog, 0);
          break;
        case IdListCancel:
          DriveChosen = 0;
          WinDismissDlg(dialog, 0);
          break;
        default: break;
      }
      return 0;
    case WM_CLOSE: WinDismissDlg(dialog, 0); return 0;
    default: return WinDefDlgProc(dialog, message, mp1, mp2);
  }
}
