// Snapshots for the text display's tests, written in dialog units as the
// templates are, and the installer's own dialogs as the window system shows
// them.
#pragma once

#include <initializer_list>
#include <vector>

#include "platform/display/tty.h"

struct FixtureControl {
  PmKind kind;
  ULONG id;
  const char* text;
  int x, y, cx, cy;  // dialog units
  ULONG style;
};

// Appends a dialog at (x, y) dialog units on the desktop, size cx x cy, with
// its controls; returns the index of its frame. One with a title has a
// title bar (FS_DLGBORDER), one without none (the splash).
size_t AddDialog(std::vector<PmWindowInfo>* w, ULONG id, const char* title, int x, int y, int cx, int cy,
                 std::initializer_list<FixtureControl> controls);

// Appends a dialog placed in pixels, as the program moves some of them.
size_t AddDialogAtPixels(std::vector<PmWindowInfo>* w, ULONG id, const char* title, LONG x, LONG y, LONG cx,
                         LONG cy, std::initializer_list<FixtureControl> controls);

size_t AddMessageBox(std::vector<PmWindowInfo>* w, const char* text, ULONG style);

// The installer's windows. The secondary dialogs are placed as the wizard
// places them (30 pixels right of and above its lower left corner).
size_t AddWizard(std::vector<PmWindowInfo>* w);
size_t AddSplash(std::vector<PmWindowInfo>* w, const PmWindowInfo& wizard, const BITMAPRES* bitmap);
size_t AddPackages(std::vector<PmWindowInfo>* w, std::initializer_list<const char*> names);
size_t AddDrives(std::vector<PmWindowInfo>* w);
size_t AddDestination(std::vector<PmWindowInfo>* w, const PmWindowInfo& wizard);
size_t AddPrompt(std::vector<PmWindowInfo>* w, const PmWindowInfo& wizard, const char* text);

// The index of the control with this id in the dialog at index top.
size_t ControlIndex(const std::vector<PmWindowInfo>& w, size_t top, ULONG id);
