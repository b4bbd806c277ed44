// Window texts: titles, labels, the status line, entry field contents.
// Setting a text is a message to the window, so a window of another thread
// gets its text from its own thread, and the caller waits until it has.
#include <cstdio>
#include <cstring>

#include "platform/display/transcript.h"
#include "platform/pm/state.h"

// Stores and reads window texts, with the shared window state used only under Pm().lock.
// PmSetTextNow changes the text and builds its transcript line under the lock, then writes the
// line and calls PmChanged once the lock is released. The dialog item functions find the control
// by id and hand over to the window functions.
std::string PmTranscriptName(PmWindow* w) {
  PmWindow* dialog = PmDialogOf(w);
  unsigned long dialogId = dialog ? dialog->dialogId : 0;
  unsigned long id = w == dialog ? 0 : w->id;
  return std::to_string(dialogId) + " " + std::to_string(id);
}

void PmSetTextNow(HWND hwnd, PCSZ text) {
  std::string line;
  {
    std::lock_guard<std::mutex> hold(Pm().lock);
    PmWindow* w = PmFind(hwnd);
    if (!w) return;
    w->text = text ? text : "";
    // The limit counts bytes: with a limit of 8, a 10-byte text keeps its first 8.
    if (w->kind == PmKindEntry && static_cast<LONG>(w->text.size()) > w->limit) w->text.resize(w->limit);
    if (w->kind == PmKindFrame)
      line = "title " + std::to_string(w->dialogId) + " " + TranscriptText(w->text.c_str());
    else
      line = "text " + PmTranscriptName(w) + " " + TranscriptText(w->text.c_str());
  }
  TranscriptLine("%s", line.c_str());
  PmChanged();
}

BOOL WinSetWindowText(HWND hwnd, PCSZ text) {
  if (!PmThreadQueue()) return FALSE;
  {
    // The lock covers only this check, so it is not held while the send waits for the window's
    // thread.
    std::lock_guard<std::mutex> hold(Pm().lock);
    if (!PmFind(hwnd)) return FALSE;
  }
  WinSendMsg(hwnd, WM_SETWINDOWPARAMS, MPFROMP(text ? text : ""), MPVOID);
  return TRUE;
}

LONG WinQueryWindowText(HWND hwnd, LONG max, PSZ buffer) {
  if (!PmThreadQueue() || !buffer || max <= 0) return 0;
  std::lock_guard<std::mutex> hold(Pm().lock);
  PmWindow* w = PmFind(hwnd);
  if (!w) {
    buffer[0] = '\0';
    return 0;
  }
  int written = std::snprintf(buffer, static_cast<size_t>(max), "%s", w->text.c_str());
  // snprintf returns the full length even when it cuts: seven characters into a max of 5 store
  // four, and 4 is returned.
  return written < max ? written : max - 1;
}

BOOL WinSetDlgItemText(HWND dialog, ULONG id, PCSZ text) {
  HWND control = WinWindowFromID(dialog, id);
  return control ? WinSetWindowText(control, text) : FALSE;
}

ULONG WinQueryDlgItemText(HWND dialog, ULONG id, LONG max, PSZ buffer) {
  HWND control = WinWindowFromID(dialog, id);
  if (!control) {
    if (buffer && max > 0) buffer[0] = '\0';
    return 0;
  }
  return static_cast<ULONG>(WinQueryWindowText(control, max, buffer));
}
