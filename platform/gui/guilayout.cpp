#include "platform/gui/guilayout.h"

#include <FL/Enumerations.H>

#include <cstdlib>

GuiRect GuiScreenRect(const PmWindowInfo& window) {
  return {window.screenX, PM_DESKTOP_CY - (window.screenY + window.cy), window.cx, window.cy};
}

GuiRect GuiControlRect(const PmWindowInfo& control, int parentHeight) {
  return {control.x, parentHeight - (control.y + control.cy), control.cx, control.cy};
}

GuiFont GuiParseFont(const std::string& font) {
  // The dialogs' font, "10.System Proportional", is a bold face.
  const GuiFont dialogFont = {FL_HELVETICA_BOLD, 13};
  char* end = nullptr;
  long points = std::strtol(font.c_str(), &end, 10);
  if (end == font.c_str() || *end != '.' || points < 1 || points > 72) return dialogFont;
  std::string face = end + 1;
  bool bold = face.find("Bold") != std::string::npos || face == "System Proportional";
  return {bold ? FL_HELVETICA_BOLD : FL_HELVETICA, static_cast<int>((points * 4 + 1) / 3)};
}

std::vector<GuiBoxButton> GuiMessageBoxButtons(ULONG mbStyle) {
  switch (mbStyle & 0x000Fu) {
    case MB_OKCANCEL: return {{"OK", MBID_OK}, {"Cancel", MBID_CANCEL}};
    case MB_YESNO: return {{"Yes", MBID_YES}, {"No", MBID_NO}};
    default: return {{"OK", MBID_OK}};
  }
}

GuiRect GuiMessageBoxRect(const PmWindowInfo& box, int textWidth, int textHeight) {
  if (box.cx > 0 && box.cy > 0) return GuiScreenRect(box);
  // Icon and text side by side above a row of buttons, centred on the desktop.
  int w = textWidth + 32 + 3 * 16 + 2 * GuiDialogBorder;
  if (w < 260) w = 260;
  if (w > PM_DESKTOP_CX - 40) w = PM_DESKTOP_CX - 40;
  int body = textHeight > 32 ? textHeight : 32;
  int h = GuiTitleBarHeight + 16 + body + 16 + 26 + 12 + 2 * GuiDialogBorder;
  if (h > PM_DESKTOP_CY - 40) h = PM_DESKTOP_CY - 40;
  return {(PM_DESKTOP_CX - w) / 2, (PM_DESKTOP_CY - h) / 2, w, h};
}

GuiRect GuiMessageBoxButtonRect(int w, int h, int count, int index) {
  const int buttonW = 76, buttonH = 26, gap = 12, below = 12;
  int row = count * (buttonW + gap) - gap;
  return {(w - row) / 2 + index * (buttonW + gap), h - GuiDialogBorder - below - buttonH, buttonW, buttonH};
}
