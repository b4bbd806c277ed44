// How the graphical display turns the window system's snapshot values into
// toolkit terms: rectangles with a top-left origin, fonts, the buttons of a
// message box. Plain functions, so that they can be checked without a screen.
#pragma once

#include <string>
#include <vector>

#include "platform/display/display.h"

// A rectangle in toolkit pixels: origin at the top left, y growing downward.
struct GuiRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const GuiRect&) const = default;
};

// The desktop is the screen's work area, x, y (upper left corner) and w x h
// pixels: the window system is given its size. Until then it stands at the
// screen's corner at the window system's size.
void GuiSetWorkArea(int x, int y, int w, int h);

// A top-level window's place on the screen: the desktop's y axis grows
// upward from its lower edge, the screen's downward from its upper edge.
GuiRect GuiScreenRect(const PmWindowInfo& window);

// The desktop place (lower left corner) of a window of height pixels whose
// upper left corner stands at screenX, screenY.
void GuiDesktopPlace(int screenX, int screenY, int height, LONG* x, LONG* y);

// A control's place inside its dialog of height parentHeight: the snapshot
// gives its lower left corner relative to the dialog's lower left corner.
GuiRect GuiControlRect(const PmWindowInfo& control, int parentHeight);

// A font of the form "POINTS.Face name[ Bold]", e.g. "9.WarpSans Bold".
// Points become pixels at 96 dots per inch; faces map onto the toolkit's sans
// serif. Anything unreadable gives the dialogs' own font.
struct GuiFont {
  int face = 0;  // FL_HELVETICA or FL_HELVETICA_BOLD
  int size = 0;  // pixels
  bool operator==(const GuiFont&) const = default;
};
GuiFont GuiParseFont(const std::string& font);

// The buttons a message box of this style shows, left to right.
struct GuiBoxButton {
  const char* label;
  ULONG mbid;
};
std::vector<GuiBoxButton> GuiMessageBoxButtons(ULONG mbStyle);

// Place of a message box whose text, wrapped, takes textWidth x textHeight
// pixels: the window system's (grown when the text would not fit), or
// centred on the desktop when the window system leaves it to the display
// (cx or cy 0).
GuiRect GuiMessageBoxRect(const PmWindowInfo& box, int textWidth, int textHeight);

// Where button index of count stands in a message box of width w and height
// h, relative to the box's top left corner.
GuiRect GuiMessageBoxButtonRect(int w, int h, int count, int index);

// A title, or a line of a static text, as it fits width pixels, each text
// taking measure(text) of them: whole when it fits, else cut with "..." the
// way every display cuts (platform/display/fittext.h: the status line keeps
// its count), so that its beginning stays readable; nothing when not even
// the dots fit. The caller centres a whole title and sets a cut one from
// the left.
std::string GuiFitTitle(const std::string& title, int width, double (*measure)(const std::string&));

// Height of the title bar, border included, that dialogs with a dialog
// border draw at their top. The templates leave 12 to 14 pixels above their
// highest controls; a taller bar would cover them.
constexpr int GuiTitleBarHeight = 14;
// Widths of the two kinds of frame border.
constexpr int GuiDialogBorder = 2;
// A message box's width beside its text: border, margins and the icon.
constexpr int GuiMessageTextInset = 2 * GuiDialogBorder + 16 + 32 + 16 + 16;
constexpr int GuiThinBorder = 1;
