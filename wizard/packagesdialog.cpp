// The packages dialog, 305: which packages to install.
#include "core/installstate.h"
#include "platform/pm.h"
#include "wizard/dialogs.h"
#include "wizard/ids.h"

// Clamps the configured count to 0..MaxPackages, so the loops here cannot index PackageNames or
// PackageSelected beyond that limit.
int PackageTotal(void) {
  int count = InstallSettings.PackageCount;
  if (count < 0) return 0;
  return count > MaxPackages ? MaxPackages : count;
}

static MRESULT SendToList(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  return WinSendDlgItemMsg(dialog, IdPackageList, message, mp1, mp2);
}

static void FillPackageList(HWND dialog) {
  for (int i = 0; i < PackageTotal(); ++i) {
    const char* name = InstallSettings.PackageNames[i];
    // A missing name still gets an empty line: line i must stay package i, because
    // CollectSelection uses line numbers as package indexes.
    SendToList(dialog, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(const_cast<char*>(name ? name : "")));
  }
}

static void SelectAllPackages(HWND dialog) {
  for (int i = 0; i < PackageTotal(); ++i) SendToList(dialog, LM_SELECTITEM, MPFROMSHORT(i), MPFROMLONG(TRUE));
}

// Reads the list's selection into PackageSelected and PackagesChosen.
static void CollectSelection(HWND dialog) {
  int total = PackageTotal();
  for (int i = 0; i < total; ++i) PackageSelected[i] = 0;
  // LIT_FIRST asks for the first selected line; after that each answer is passed back as the point
  // to search on from.
  SHORT line = LIT_FIRST;
  // Each answer lies after the one before, so the list cannot yield more
  // answers than it has lines.
  for (int asked = 0; asked < total; ++asked) {
    line = static_cast<SHORT>(SHORT1FROMMR(SendToList(dialog, LM_QUERYSELECTION, MPFROMSHORT(line), MPVOID)));
    // LIT_NONE is negative and ends the walk; the upper bound keeps the write below inside the
    // counted packages.
    if (line < 0 || line >= total) break;
    PackageSelected[line] = 1;
  }
  PackagesChosen = 0;
  for (int i = 0; i < total; ++i) PackagesChosen |= PackageSelected[i] == 1;
}

static void PackagesCommand(HWND dialog, ULONG command) {
  switch (command) {
    case IdSelectAll: SelectAllPackages(dialog); break;
    // With LIT_NONE the list box drops its whole selection in one message, so no loop is needed.
    case IdDeselectAll: SendToList(dialog, LM_SELECTITEM, MPFROMSHORT(LIT_NONE), MPFROMLONG(FALSE)); break;
    case IdListOk:
      CollectSelection(dialog);
      WinDismissDlg(dialog, 0);
      break;
    // Cancel leaves PackageSelected and PackagesChosen as they were, whereas closing the window
    // collects the selection as OK does.
    case IdListCancel: WinDismissDlg(dialog, 0); break;
    default: break;
  }
}

MRESULT PackagesDialog(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  switch (message) {
    case WM_INITDLG: FillPackageList(dialog); return 0;
    case WM_COMMAND: PackagesCommand(dialog, SHORT1FROMMP(mp1)); return 0;
    case WM_CLOSE:
      CollectSelection(dialog);
      WinDismissDlg(dialog, 0);
      return 0;
    default: return WinDefDlgProc(dialog, message, mp1, mp2);
  }
}
