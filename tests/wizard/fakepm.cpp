/*
 * Calls a dialog procedure directly from WinDlgBox, without a message loop, and notes its calls in
 * the shared FakePm. WinDismissDlg stops the delivery through two variables that serve one dialog
 * at a time. The record, queued commands included, lasts until ResetFakePm, so a test resets first
 * and queues afterwards.
 */
#include "tests/wizard/fakepm.h"

#include "core/installstate.h"

FakePmRecord FakePm;

namespace {
bool Dismissed;
ULONG DismissResult;
}  // namespace

void ResetFakePm(void) { FakePm = FakePmRecord{}; }

ULONG WinDlgBox(HWND, HWND, PFNWP procedure, HMODULE, ULONG id, PVOID) {
  HWND dialog = 1000 + id;
  Dismissed = false;
  procedure(dialog, WM_INITDLG, MPVOID, MPVOID);
  for (ULONG command : FakePm.commands) {
    if (Dismissed) break;
    ++FakePm.commandsDelivered;
    procedure(dialog, WM_COMMAND, MPFROMSHORT(command), MPVOID);
  }
  // A queue that runs out before the dialog is dismissed gives DID_ERROR instead of waiting for
  // ever.
  return Dismissed ? DismissResult : DID_ERROR;
}

BOOL WinDismissDlg(HWND, ULONG result) {
  Dismissed = true;
  DismissResult = result;
  return TRUE;
}

MRESULT WinDefDlgProc(HWND, ULONG, MPARAM, MPARAM) { return 0; }
// Makes a handle that tells dialog and control apart: control 5 of dialog 1, whose handle is 1001,
// becomes 1001005.
HWND WinWindowFromID(HWND parent, ULONG id) { return parent * 1000 + id; }

BOOL WinEnableWindow(HWND window, BOOL enable) {
  FakePm.enables.push_back({window, enable});
  return TRUE;
}

BOOL WinSetWindowText(HWND, PCSZ text) {
  FakePm.title = text;
  return TRUE;
}

BOOL WinSetDlgItemText(HWND, ULONG id, PCSZ text) {
  FakePm.itemTexts[id] = text;
  return TRUE;
}

BOOL WinQueryWindowPos(HWND, PSWP position) {
  *position = SWP{};
  return TRUE;
}

BOOL WinSetWindowPos(HWND, HWND, LONG, LONG, LONG, LONG, ULONG) { return TRUE; }

BOOL WinPostMsg(HWND, ULONG msg, MPARAM, MPARAM) {
  FakePm.posts.push_back(msg);
  return TRUE;
}

ULONG WinMessageBox(HWND, HWND, PCSZ text, PCSZ caption, ULONG, ULONG style) {
  FakePm.boxes.push_back({text, caption ? caption : "", style, InstallState.load(), AbortReason.load()});
  return MBID_OK;
}
