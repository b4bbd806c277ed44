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
    case MB_RETRYCANCEL: return {{"Retry", MBID_RETRY}, {"Cancel", MBID_CANCEL}};
    case MB_YESNO: return {{"Yes", MBID_YES}, {"No", MBID_NO}};
    default: return {{"OK", MBID_OK}};
  }
}

GuiRect GuiMessageBoxRect(const PmWindowInfo& box, int textWidth, int textHeight) {
  // Icon and text side by side above a row of buttons.
  int body = textHeight > 32 ? textHeight : 32;
  int needed = GuiTitleBarHeight + 16 + body + 16 + 26 + 12 + 2 * GuiDialogBorder;
  if (needed > PM_DESKTOP_CY) needed = PM_DESKTOP_CY;
  if (box.cx > 0 && box.cy > 0) {
    // The window system's size stands unless the text would be cut off;
    // then the box grows about its centre, inside the desktop.
    GuiRect r = GuiScreenRect(box);
    if (r.h >= needed) return r;
    r.y -= (needed - r.h) / 2;
    r.h = needed;
    if (r.y < 0) r.y = 0;
    if (r.y + r.h > PM_DESKTOP_CY) r.y = PM_DESKTOP_CY - r.h;
    return r;
  }
  int w = textWidth + GuiMessageTextInset;
  if (w < 260) w = 260;
  if (w > PM_DESKTOP_CX - 40) w = PM_DESKTOP_CX - 40;
  int h = needed > PM_DESKTOP_CY - 40 ? PM_DESKTOP_CY - 40 : needed;
  return {(PM_DESKTOP_CX - w) / 2, (PM_DESKTOP_CY - h) / 2, w, h};
}

GuiRect GuiMessageBoxButtonRect(int w, int h, int count, int index) {
  const int buttonW = 76, buttonH = 26, gap = 12, below = 12;
  int row = count * (buttonW + gap) - gap;
  return {(w - row) / 2 + index * (buttonW + gap), h - GuiDialogBorder - below - buttonH, buttonW, buttonH};
}

std::string GuiFitTitle(const std::string& title, int width, double (*measure)(const std::string&)) {
  if (measure(title) <= width) return title;
  for (size_t keep = title.size(); keep-- > 0;) {
    std::string cut = title.substr(0, keep);
    cut = cut.substr(0, cut.find_last_not_of(' ') + 1) + "...";  // no blank before the dots
    if (measure(cut) <= width) return cut;
  }
  return "";
}
