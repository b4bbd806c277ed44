// The window system's state and the helpers that look into it.
#include <algorithm>

#include "platform/display/transcript.h"
#include "platform/pm/state.h"

namespace {
std::atomic<unsigned long> ChangeCount{0};
}

// The static local makes the first call create the state exactly once, even when several threads
// arrive together.
PmSystem& Pm() {
  static PmSystem* system = new PmSystem;
  return *system;
}

PmQueue*& PmThreadQueue() {
  thread_local PmQueue* queue = nullptr;
  return queue;
}

HAB& PmThreadAnchor() {
  thread_local HAB hab = 0;
  return hab;
}

PmWindow* PmFind(HWND hwnd) {
  auto& windows = Pm().windows;
  auto it = windows.find(hwnd);
  return it == windows.end() ? nullptr : it->second.get();
}

PmWindow* PmDialogOf(PmWindow* w) {
  if (!w) return nullptr;
  // Dialogs and message boxes are their own dialog. A control looks just one step up, and gets
  // nullptr if its parent has been destroyed.
  if (w->kind == PmKindFrame || w->kind == PmKindMessageBox) return w;
  return PmFind(w->parent);
}

bool PmTakesInput(PmWindow* w) {
  PmWindow* dialog = PmDialogOf(w);
  // w must not be null here, although PmDialogOf accepts that.
  return w->enabled && w->visible && dialog && dialog->enabled && dialog->visible;
}

bool PmOtherSystemModalUp(PmWindow* w) {
  for (HWND h : Pm().zorder) {
    PmWindow* top = PmFind(h);
    if (top && top != w && top->kind == PmKindMessageBox && top->visible &&
        (top->mbStyle & MB_SYSTEMMODAL))
      return true;
  }
  return false;
}

void PmDestroyLocked(HWND hwnd) {
  PmWindow* w = PmFind(hwnd);
  if (!w) return;
  std::vector<HWND> children = w->children;
  // Controls go before their dialog, whose entry is erased last because that frees w. A control
  // destroyed alone stays in its parent's children list, so readers of that list must expect
  // handles PmFind no longer knows.
  for (HWND child : children) PmDestroyLocked(child);
  auto& z = Pm().zorder;
  z.erase(std::remove(z.begin(), z.end(), hwnd), z.end());
  Pm().windows.erase(hwnd);
}

void PmRaiseLocked(HWND hwnd) {
  auto& z = Pm().zorder;
  // Removing the handle first keeps it in the list once; the end of the list is the top.
  z.erase(std::remove(z.begin(), z.end(), hwnd), z.end());
  z.push_back(hwnd);
}

void PmChanged(void) {
  // Counted before activity is noted, so a waiter woken by the note already reads the new count.
  ++ChangeCount;
  PmNoteActivity();
  const DisplayOps* display = PmActiveDisplay();
  if (display && display->Changed) display->Changed();
}

unsigned long PmChangeCount(void) { return ChangeCount.load(); }

void WinSetProgramResources(const RESOURCES* resources) {
  std::lock_guard<std::mutex> hold(Pm().lock);
  Pm().resources = resources;
}
