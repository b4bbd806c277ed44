/*
 * Turns window system coordinates, font names and message box styles into the rectangles, fonts
 * and button lists the toolkit draws with. GuiSetWorkArea has to come first: it stores the corner
 * that the placing functions add and hands the size to the window system, from which DesktopWidth
 * and DesktopHeight read it back on each call. The corner is kept in plain variables, so placing
 * belongs on the thread that sets it.
 */
#include "platform/gui/guilayout.h"

#include <FL/Enumerations.H>

#include <cstdlib>

#include "platform/display/fittext.h"

namespace {

// Where the desktop lies on the screen: its upper left corner.
int WorkAreaX = 0, WorkAreaY = 0;

LONG DesktopHeight() {
  LONG cx = 0, cy = 0;
  PmDesktopSize(&cx, &cy);
  return cy;
}

LONG DesktopWidth() {
  LONG cx = 0, cy = 0;
  PmDesktopSize(&cx, &cy);
  return cx;
}

}  // namespace

void GuiSetWorkArea(int x, int y, int w, int h) {
  WorkAreaX = x;
  WorkAreaY = y;
  PmSetDesktopSize(w, h);
}

// With the work area at y 30 and 700 high, a window with screenY 100 and cy 200 lands at 30 + 700
// - 300 = 430; GuiDesktopPlace turns 430 back into 100.
GuiRect GuiScreenRect(const PmWindowInfo& window) {
  return {WorkAreaX + static_cast<int>(window.screenX),
          WorkAreaY + static_cast<int>(DesktopHeight() - (window.screenY + window.cy)), window.cx, window.cy};
}

void GuiDesktopPlace(int screenX, int screenY, int height, LONG* x, LONG* y) {
  *x = screenX - WorkAreaX;
  *y = DesktopHeight() - (screenY - WorkAreaY) - height;
}

GuiRect GuiControlRect(const PmWindowInfo& control, int parentHeight) {
  return {control.x, parentHeight - (control.y + control.cy), control.cx, control.cy};
}

GuiFont GuiParseFont(const std::string& font) {
  // The dialogs' font, "10.System Proportional", is a bold face.
  const GuiFont dialogFont = {FL_HELVETICA_BOLD, 13};
  char* end = nullptr;
  long points = std::strtol(font.c_str(), &end, 10);
  // The size must be digits followed directly by a dot, from 1 to 72 points.
  if (end == font.c_str() || *end != '.' || points < 1 || points > 72) return dialogFont;
  std::string face = end + 1;
  bool bold = face.find("Bold") != std::string::npos || face == "System Proportional";
  // Adding 1 before dividing by 3 rounds to the nearest pixel: 9 points give 37 / 3 = 12, 8 give
  // 33 / 3 = 11.
  return {bold ? FL_HELVETICA_BOLD : FL_HELVETICA, static_cast<int>((points * 4 + 1) / 3)};
}

// An unlisted style falls back to OK, so the list is never empty and a box can be answered.
std::vector<GuiBoxButton> GuiMessageBoxButtons(ULONG mbStyle) {
  switch (mbStyle & 0x000Fu) {
    case MB_OKCANCEL: return {{"OK", MBID_OK}, {"Cancel", MBID_CANCEL}};
    case MB_RETRYCANCEL: return {{"Retry", MBID_RETRY}, {"Cancel", MBID_CANCEL}};
    case MB_YESNO: return {{"Yes", MBID_YES}, {"No", MBID_NO}};
    default: return {{"OK", MBID_OK}};
  }
}

GuiRect GuiMessageBoxRect(const PmWindowInfo& box, int textWidth, int textHeight) {
  // Icon and text side by side above a row of buttons.
  int body = textHeight > 32 ? textHeight : 32;
  const int desktopW = static_cast<int>(DesktopWidth()), desktopH = static_cast<int>(DesktopHeight());
  // 88 pixels plus the body, so 120 for a short text beside the 32 pixel icon.
  int needed = GuiTitleBarHeight + 16 + body + 16 + 26 + 12 + 2 * GuiDialogBorder;
  if (needed > desktopH) needed = desktopH;
  if (box.cx > 0 && box.cy > 0) {
    // The window system's size stands unless the text would be cut off;
    // then the box grows about its centre, inside the desktop.
    GuiRect r = GuiScreenRect(box);
    if (r.h >= needed) return r;
    r.y -= (needed - r.h) / 2;
    r.h = needed;
    if (r.y < WorkAreaY) r.y = WorkAreaY;
    // Since needed was capped at the desktop's height, moving the box up here cannot push it past
    // the upper edge again.
    if (r.y + r.h > WorkAreaY + desktopH) r.y = WorkAreaY + desktopH - r.h;
    return r;
  }
  int w = textWidth + GuiMessageTextInset;
  if (w < 260) w = 260;
  if (w > desktopW - 40) w = desktopW - 40;
  int h = needed > desktopH - 40 ? desktopH - 40 : needed;
  return {WorkAreaX + (desktopW - w) / 2, WorkAreaY + (desktopH - h) / 2, w, h};
}

GuiRect GuiMessageBoxButtonRect(int w, int h, int count, int index) {
  const int buttonW = 76, buttonH = 26, gap = 12, below = 12;
  // The last button has no gap after it: two buttons take 2 * 88 - 12 = 164, so in a box 300 wide
  // they start at 68 and 156.
  int row = count * (buttonW + gap) - gap;
  return {(w - row) / 2 + index * (buttonW + gap), h - GuiDialogBorder - below - buttonH, buttonW, buttonH};
}

std::string GuiFitTitle(const std::string& title, int width, double (*measure)(const std::string&)) {
  return PmFitLine(title, width, measure, "...");
}
