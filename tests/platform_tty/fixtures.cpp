/*
 * Builds flat lists of window descriptions for tests, with no real windows behind them. Each adder
 * appends one top-level window, directly followed by its controls, and returns the index of that
 * window. Handles and stacking order come from what the list already holds, so the windows must be
 * added from the bottom up and none removed in between. Control places are given in dialog units
 * and stored in pixels; ControlIndex later finds a control through the shared parent handle.
 */
#include "fixtures.h"

#include <stdexcept>

namespace {

// Take the handle before the push it is meant for. In an empty list the frame gets 100 and its
// first control 101; the numbers stay unique only while the list grows.
HWND NextHandle(const std::vector<PmWindowInfo>& w) { return static_cast<HWND>(100 + w.size()); }

// The frame needs its handle, screen position and z filled in beforehand, as they are copied or
// added to here. x and y stay relative to the frame, screenX and screenY do not.
PmWindowInfo Control(const PmWindowInfo& frame, HWND hwnd, const FixtureControl& c) {
  PmWindowInfo info;
  info.hwnd = hwnd;
  info.parent = frame.hwnd;
  info.kind = c.kind;
  info.id = c.id;
  info.dialogId = frame.dialogId;
  info.text = c.text;
  info.x = c.x * PM_DLGUNIT_X;
  info.y = c.y * PM_DLGUNIT_Y;
  info.cx = c.cx * PM_DLGUNIT_X;
  info.cy = c.cy * PM_DLGUNIT_Y;
  info.screenX = frame.screenX + info.x;
  info.screenY = frame.screenY + info.y;
  info.style = c.style;
  info.z = frame.z;
  if (c.kind == PmKindSlider) info.shaftLength = info.cx;
  if (c.kind == PmKindEntry) info.limit = 255;
  return info;
}

}  // namespace

// The frame is measured in pixels, but the controls are still in dialog units and Control converts
// them.
size_t AddDialogAtPixels(std::vector<PmWindowInfo>* w, ULONG id, const char* title, LONG x, LONG y, LONG cx,
                         LONG cy, std::initializer_list<FixtureControl> controls) {
  PmWindowInfo frame;
  frame.hwnd = NextHandle(*w);
  frame.parent = HWND_DESKTOP;
  frame.kind = PmKindFrame;
  frame.id = frame.dialogId = id;
  frame.text = title;
  frame.x = frame.screenX = x;
  frame.y = frame.screenY = y;
  frame.cx = cx;
  frame.cy = cy;
  frame.style = *title ? FS_DLGBORDER : FS_BORDER;  // as the templates have them: the splash has no title bar
  // Controls carry the z of their frame, so the last entry, whatever its kind, has the highest
  // one. The first window gets 0 and the next 1, however many controls lie between.
  frame.z = w->empty() ? 0 : w->back().z + 1;
  size_t index = w->size();
  w->push_back(frame);
  // Control reads the local frame and not its copy in the list, whose storage may move with each
  // push.
  for (const FixtureControl& c : controls) w->push_back(Control(frame, NextHandle(*w), c));
  return index;
}

size_t AddDialog(std::vector<PmWindowInfo>* w, ULONG id, const char* title, int x, int y, int cx, int cy,
                 std::initializer_list<FixtureControl> controls) {
  return AddDialogAtPixels(w, id, title, x * PM_DLGUNIT_X, y * PM_DLGUNIT_Y, cx * PM_DLGUNIT_X,
                           cy * PM_DLGUNIT_Y, controls);
}

// A message box is a single entry without control entries; its buttons are described only by
// mbStyle.
size_t AddMessageBox(std::vector<PmWindowInfo>* w, const char* text, ULONG style) {
  PmWindowInfo box;
  box.hwnd = NextHandle(*w);
  box.parent = HWND_DESKTOP;
  box.kind = PmKindMessageBox;
  box.text = text;
  box.caption = "Installer";
  box.mbStyle = style;
  box.systemModal = (style & MB_SYSTEMMODAL) != 0;
  box.z = w->empty() ? 0 : w->back().z + 1;
  w->push_back(box);
  return w->size() - 1;
}

size_t AddWizard(std::vector<PmWindowInfo>* w) {
  return AddDialog(w, 256, "Installer", 208, 113, 309, 210,
                   {{PmKindGroupBox, 257, "Progress", 13, 12, 159, 34, 0},
                    {PmKindButton, 258, "Cancel", 178, 22, 38, 12, WS_TABSTOP},
                    {PmKindButton, 259, "< Back", 224, 22, 38, 12, WS_TABSTOP},
                    {PmKindButton, 260, "Next >", 262, 22, 38, 12, WS_TABSTOP | BS_DEFAULT},
                    {PmKindText, 263, "Press Next to begin the installation...", 15, 54, 283, 8, 0},
                    {PmKindSlider, 264, "", 18, 24, 150, 9, SLS_READONLY}});
}

size_t AddSplash(std::vector<PmWindowInfo>* w, const PmWindowInfo& wizard, const BITMAPRES* bitmap) {
  const LONG width = 525, height = 127;
  // Centred on the wizard: a wizard 725 wide would leave (725 - 525) / 2 = 100 pixels on the left.
  // A narrower one gives a negative offset.
  LONG x = wizard.screenX + (wizard.cx - width) / 2;
  // y grows upwards in PM and names the lower edge, so the splash's top ends 45 pixels below the
  // top of the wizard.
  LONG y = wizard.screenY + wizard.cy - 45 - height;
  // The wizard may itself be an entry of the list, so its position is read before this call, which
  // can move the entries.
  size_t splash = AddDialogAtPixels(w, 271, "", x, y, width, height,
                                    {{PmKindBitmap, 262, "", 0, 0, 343, 61, SS_BITMAP}});
  (*w)[splash + 1].bitmap = bitmap;
  return splash;
}

size_t AddPackages(std::vector<PmWindowInfo>* w, std::initializer_list<const char*> names) {
  size_t dialog = AddDialog(w, 305, "Packages to Install", 16, 187, 301, 135,
                            {{PmKindList, 306, "", 9, 10, 224, 118, LS_MULTIPLESEL | LS_NOADJUSTPOS},
                             {PmKindButton, 313, "OK", 239, 113, 53, 12, WS_TABSTOP},
                             {PmKindButton, 308, "Select All", 239, 77, 53, 12, WS_TABSTOP},
                             {PmKindButton, 309, "Deselect All", 239, 59, 53, 12, WS_TABSTOP},
                             {PmKindButton, 314, "Cancel", 239, 96, 53, 12, WS_TABSTOP}});
  // This reference holds only because nothing more is added to the window list below.
  PmWindowInfo& list = (*w)[dialog + 1];
  for (const char* name : names) {
    list.items.push_back(name);
    // One flag for each item, at the same index.
    list.selected.push_back(false);
  }
  // -1 stands for no cursor when there are no names.
  list.cursor = list.items.empty() ? -1 : 0;
  return dialog;
}

size_t AddDrives(std::vector<PmWindowInfo>* w) {
  size_t dialog = AddDialog(w, 311, "Select Installation Drive", 49, 102, 200, 89,
                            {{PmKindList, 312, "", 9, 9, 128, 73, LS_NOADJUSTPOS},
                             {PmKindButton, 313, "OK", 144, 65, 49, 12, WS_TABSTOP},
                             {PmKindButton, 314, "Cancel", 144, 46, 49, 12, WS_TABSTOP}});
  PmWindowInfo& list = (*w)[dialog + 1];
  list.items = {"Drive C: 1000000 bytes free.", "Drive D: 5000000000 bytes free."};
  list.selected = {false, false};
  // The cursor rests on the first drive although neither is selected; the two are separate states.
  list.cursor = 0;
  return dialog;
}

// Ids are unique only within a dialog: 305 is the Cancel button here and the frame itself in
// AddPackages.
size_t AddDestination(std::vector<PmWindowInfo>* w, const PmWindowInfo& wizard) {
  return AddDialogAtPixels(w, 300, "Installer", wizard.screenX + 30, wizard.screenY + 30, 396, 114,
                           {{PmKindEntry, 301, "C:\\SAMPLE", 12, 29, 174, 10, WS_TABSTOP | ES_MARGIN},
                            {PmKindText, 303, "Destination Directory", 12, 42, 154, 8, 0},
                            {PmKindButton, 304, "OK", 48, 11, 38, 12, WS_TABSTOP},
                            {PmKindButton, 305, "Cancel", 112, 11, 38, 12, WS_TABSTOP}});
}

size_t AddPrompt(std::vector<PmWindowInfo>* w, const PmWindowInfo& wizard, const char* text) {
  return AddDialogAtPixels(w, 269, "Installer", wizard.screenX + 30, wizard.screenY + 30, 356, 124,
                           {{PmKindButton, 265, "Yes", 5, 5, 38, 12, WS_TABSTOP | WS_GROUP | BS_DEFAULT},
                            {PmKindButton, 266, "No", 49, 5, 38, 12, WS_TABSTOP},
                            {PmKindButton, 268, "All", 92, 5, 38, 12, WS_TABSTOP},
                            {PmKindButton, 267, "Cancel", 134, 5, 38, 12, WS_TABSTOP},
                            {PmKindText, 270, text, 8, 21, 161, 35, 0}});
}

// The search stops at the first entry with another parent, so equal ids in later dialogs are not
// found. With the wizard at 0, id 260 is its fourth control and gives 4. A missing id throws, so a
// wrong number ends the test instead of yielding a usable index.
size_t ControlIndex(const std::vector<PmWindowInfo>& w, size_t top, ULONG id) {
  for (size_t i = top + 1; i < w.size() && w[i].parent == w[top].hwnd; ++i)
    if (w[i].id == id) return i;
  throw std::out_of_range("no such control");
}
