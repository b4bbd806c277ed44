// The packages dialog, 305: which packages to install. Lines of packages
// the description marks as selected open marked; lines of required
// packages open marked and stay so: a click, Deselect All or a script's
// selection that would unmark one is undone at once, and OK installs them
// whatever the list shows.
#include <string>

#include "core/installstate.h"
#include "core/packagemarks.h"
#include "platform/pm.h"
#include "wizard/dialogs.h"
#include "wizard/ids.h"
#include "wizard/spacecheck.h"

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

// The package's name, and its unpacked size where the installer knows it.
static std::string PackageLine(int package) {
  const char* name = InstallSettings.PackageNames[package];
  std::string line = name ? name : "";
  if (PackageMarks.UnpackedSize[package] >= 0) {
    char size[32];
    FormatByteSize(size, sizeof size, PackageMarks.UnpackedSize[package], 1);
    line += std::string(" (") + size + ")";
  }
  return line;
}

static void MarkLines(HWND dialog, const int* marks) {
  for (int i = 0; i < PackageTotal(); ++i)
    if (marks[i]) SendToList(dialog, LM_SELECTITEM, MPFROMSHORT(i), MPFROMLONG(TRUE));
}

static void FillPackageList(HWND dialog) {
  for (int i = 0; i < PackageTotal(); ++i) {
    std::string line = PackageLine(i);
    SendToList(dialog, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(const_cast<char*>(line.c_str())));
  }
  MarkLines(dialog, PackageMarks.Selected);
}

static void SelectAllPackages(HWND dialog) {
  for (int i = 0; i < PackageTotal(); ++i) SendToList(dialog, LM_SELECTITEM, MPFROMSHORT(i), MPFROMLONG(TRUE));
}

// Reads the list's selection into PackageSelected and PackagesChosen.
static void CollectSelection(HWND dialog) {
  int total = PackageTotal();
  for (int i = 0; i < total; ++i) PackageSelected[i] = PackageMarks.Required[i];
  SHORT line = LIT_FIRST;
  // Each answer lies after the one before, so the list cannot yield more
  // answers than it has lines.
  for (int asked = 0; asked < total; ++asked) {
    line = static_cast<SHORT>(SHORT1FROMMR(SendToList(dialog, LM_QUERYSELECTION, MPFROMSHORT(line), MPVOID)));
    if (line < 0 || line >= total) break;
    PackageSelected[line] = 1;
  }
  PackagesChosen = 0;
  for (int i = 0; i < total; ++i) PackagesChosen |= PackageSelected[i] == 1;
}

static void PackagesCommand(HWND dialog, ULONG command) {
  switch (command) {
    case IdSelectAll: SelectAllPackages(dialog); break;
    case IdDeselectAll:
      SendToList(dialog, LM_SELECTITEM, MPFROMSHORT(LIT_NONE), MPFROMLONG(FALSE));
      MarkLines(dialog, PackageMarks.Required);
      break;
    case IdListOk:
      CollectSelection(dialog);
      WinDismissDlg(dialog, 0);
      break;
    case IdListCancel: WinDismissDlg(dialog, 0); break;
    default: break;
  }
}

MRESULT PackagesDialog(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  switch (message) {
    case WM_INITDLG: FillPackageList(dialog); return 0;
    case WM_COMMAND: PackagesCommand(dialog, SHORT1FROMMP(mp1)); return 0;
    case WM_CONTROL:
      // The program's own marking tells no one, so this does not come back.
      if (SHORT1FROMMP(mp1) == IdPackageList && SHORT2FROMMP(mp1) == LN_SELECT)
        MarkLines(dialog, PackageMarks.Required);
      return 0;
    case WM_CLOSE:
      CollectSelection(dialog);
      WinDismissDlg(dialog, 0);
      return 0;
    default: return WinDefDlgProc(dialog, message, mp1, mp2);
  }
}
