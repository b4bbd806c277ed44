// Looking up windows and their state: ids, enabled and visible, pointers.
#include "platform/display/transcript.h"
#include "platform/pm/state.h"

const POINTERRES* PmPointerOf(HPOINTER pointer) {
  const RESOURCES* res = Pm().resources;
  // A handle is the address of a resource. It is compared with the table and not followed, so a
  // stale or foreign value yields nullptr. The lock protects the table pointer.
  if (!res || !pointer) return nullptr;
  for (ULONG i = 0; i < res->pointerCount; ++i)
    if (reinterpret_cast<HPOINTER>(res->pointers[i]) == pointer) return res->pointers[i];
  return nullptr;
}

HWND WinWindowFromID(HWND parent, ULONG id) {
  if (!PmThreadQueue()) return 0;
  std::lock_guard<std::mutex> hold(Pm().lock);
  PmWindow* w = PmFind(parent);
  if (!w) return 0;
  // Searches direct children in template order; when two share an id, the first wins.
  for (HWND child : w->children) {
    PmWindow* c = PmFind(child);
    if (c && c->id == id) return child;
  }
  return 0;
}

BOOL WinEnableWindow(HWND hwnd, BOOL enable) {
  if (!PmThreadQueue()) return FALSE;
  std::string name;
  {
    std::lock_guard<std::mutex> hold(Pm().lock);
    PmWindow* w = PmFind(hwnd);
    if (!w) return FALSE;
    // No change means no transcript line and no activity, yet still success. Comparing with FALSE
    // turns any nonzero value, such as 2, into true before the test.
    if (w->enabled == (enable != FALSE)) return TRUE;
    w->enabled = enable != FALSE;
    name = PmTranscriptName(w);
  }
  TranscriptLine("enable %s %d", name.c_str(), enable ? 1 : 0);
  PmChanged();
  return TRUE;
}

BOOL WinIsWindowVisible(HWND hwnd) {
  if (!PmThreadQueue()) return FALSE;
  std::lock_guard<std::mutex> hold(Pm().lock);
  PmWindow* w = PmFind(hwnd);
  if (!w) return FALSE;
  PmWindow* dialog = PmDialogOf(w);
  // A control with its own visible flag set still counts as hidden while its dialog is hidden.
  // Without a dialog, its own flag decides.
  return w->visible && (!dialog || dialog->visible);
}

BOOL WinIsWindow(HAB hab, HWND hwnd) {
  if (!PmThreadQueue()) return FALSE;
  std::lock_guard<std::mutex> hold(Pm().lock);
  return PmFind(hwnd) != nullptr;
}

HPOINTER WinLoadPointer(HWND desktop, HMODULE module, ULONG id) {
  if (!PmThreadQueue()) return 0;
  std::lock_guard<std::mutex> hold(Pm().lock);
  const RESOURCES* res = Pm().resources;
  if (!res) return 0;
  // The handle is the resource's own address, which PmPointerOf later recognizes; nothing is
  // allocated, so there is nothing to free.
  for (ULONG i = 0; i < res->pointerCount; ++i)
    if (res->pointers[i] && res->pointers[i]->id == id) return reinterpret_cast<HPOINTER>(res->pointers[i]);
  return 0;
}
