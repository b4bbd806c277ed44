// Snapshot values to toolkit terms: the y flip, fonts, message box buttons
// and sizes.
#include <FL/Enumerations.H>
#include <gtest/gtest.h>

#include "platform/gui/guilayout.h"

namespace {

PmWindowInfo Placed(LONG screenX, LONG screenY, LONG x, LONG y, LONG cx, LONG cy) {
  PmWindowInfo info;
  info.screenX = screenX;
  info.screenY = screenY;
  info.x = x;
  info.y = y;
  info.cx = cx;
  info.cy = cy;
  return info;
}

TEST(GuiLayout, FlipsTheYAxisOfWindowsAndControls) {
  // The wizard, 309 x 210 units at (208, 113): its top edge is 768 - 646 pixels down.
  EXPECT_EQ(GuiScreenRect(Placed(416, 226, 0, 0, 618, 420)), (GuiRect{416, 122, 618, 420}));
  // A window at the desktop's lower edge ends at the screen's lower edge.
  EXPECT_EQ(GuiScreenRect(Placed(0, 0, 0, 0, 100, 50)), (GuiRect{0, 718, 100, 50}));
  // The Next button, (262, 22) 38 x 12 units in the wizard.
  EXPECT_EQ(GuiControlRect(Placed(0, 0, 524, 44, 76, 24), 420), (GuiRect{524, 352, 76, 24}));
  // The splash picture at (0, 0) is taller than its window: it sticks out at the top.
  EXPECT_EQ(GuiControlRect(Placed(0, 0, 0, 0, 686, 122), 127), (GuiRect{0, 5, 686, 122}));
}

TEST(GuiLayout, ReadsFontsOfTemplates) {
  struct Case {
    const char* font;
    GuiFont expected;
  } cases[] = {
      {"9.WarpSans", {FL_HELVETICA, 12}},
      {"9.WarpSans Bold", {FL_HELVETICA_BOLD, 12}},
      {"10.System Proportional", {FL_HELVETICA_BOLD, 13}},
      {"12.Helv", {FL_HELVETICA, 16}},
      // Unreadable or absurd values fall back to the dialogs' font.
      {"", {FL_HELVETICA_BOLD, 13}},
      {"WarpSans", {FL_HELVETICA_BOLD, 13}},
      {"9 WarpSans", {FL_HELVETICA_BOLD, 13}},
      {"0.WarpSans", {FL_HELVETICA_BOLD, 13}},
      {"900.WarpSans", {FL_HELVETICA_BOLD, 13}},
  };
  for (const Case& c : cases) EXPECT_EQ(GuiParseFont(c.font), c.expected) << c.font;
}

TEST(GuiLayout, GivesMessageBoxesTheButtonsOfTheirStyle) {
  struct Case {
    ULONG style;
    std::vector<ULONG> mbids;
  } cases[] = {
      {0x4030, {MBID_OK}},               // information
      {0x5040, {MBID_OK}},               // error, system-modal
      {0x5034, {MBID_YES, MBID_NO}},     // question
      {MB_OKCANCEL, {MBID_OK, MBID_CANCEL}},
      {MB_RETRYCANCEL, {MBID_RETRY, MBID_CANCEL}},
      {0x0002, {MBID_OK}},               // a style the window system does not offer: at least OK
  };
  for (const Case& c : cases) {
    std::vector<ULONG> mbids;
    for (const GuiBoxButton& b : GuiMessageBoxButtons(c.style)) mbids.push_back(b.mbid);
    EXPECT_EQ(mbids, c.mbids) << std::hex << c.style;
  }
  EXPECT_STREQ(GuiMessageBoxButtons(0x5034)[0].label, "Yes");
}

TEST(GuiLayout, SizesMessageBoxesOnTheDesktop) {
  PmWindowInfo box;
  box.kind = PmKindMessageBox;
  // A size from the window system stands while the text fits ...
  box.screenX = 100, box.screenY = 200, box.cx = 300, box.cy = 120;
  EXPECT_EQ(GuiMessageBoxRect(box, 10, 10), (GuiRect{100, 448, 300, 120}));
  // ... else the box grows about its centre, so that no line is cut off ...
  GuiRect grown = GuiMessageBoxRect(box, 200, 200);
  EXPECT_EQ(grown.x, 100);
  EXPECT_EQ(grown.w, 300);
  EXPECT_GE(grown.h, 200 + 2 * GuiTitleBarHeight);
  EXPECT_EQ(grown.y + grown.h / 2, 448 + 120 / 2);
  // ... but stays on the desktop.
  GuiRect tall = GuiMessageBoxRect(box, 200, 5000);
  EXPECT_EQ(tall.y, 0);
  EXPECT_EQ(tall.h, 768);
  // Without one the box is centred, not narrower than its buttons need ...
  box.cx = box.cy = 0;
  GuiRect small = GuiMessageBoxRect(box, 10, 10);
  EXPECT_EQ(small.w, 260);
  EXPECT_EQ(small.x, (1024 - 260) / 2);
  EXPECT_EQ(small.y, (768 - small.h) / 2);
  // ... and never larger than the desktop, whatever the text.
  GuiRect huge = GuiMessageBoxRect(box, 5000, 5000);
  EXPECT_LE(huge.w, 1024);
  EXPECT_LE(huge.h, 768);
  EXPECT_GE(huge.x, 0);
  EXPECT_GE(huge.y, 0);
}

TEST(GuiLayout, LaysMessageBoxButtonsSideBySideInsideTheBox) {
  GuiRect yes = GuiMessageBoxButtonRect(300, 140, 2, 0);
  GuiRect no = GuiMessageBoxButtonRect(300, 140, 2, 1);
  EXPECT_EQ(yes.y, no.y);
  EXPECT_LT(yes.x + yes.w, no.x);
  // Centred as a row, inside the border.
  EXPECT_EQ(yes.x, 300 - (no.x + no.w));
  EXPECT_LE(no.y + no.h, 140 - GuiDialogBorder);
}

// Ten pixels a character.
double TenEach(const std::string& text) { return 10.0 * static_cast<double>(text.size()); }

TEST(GuiLayout, ALongTitleKeepsItsBeginning) {
  struct Case {
    const char* title;
    int width;
    const char* shown;
  } cases[] = {
      {"Sample Installer", 160, "Sample Installer"},
      {"Sample Installer", 200, "Sample Installer"},
      {"Sample Installer", 159, "Sample Insta..."},
      {"Sample Installer", 100, "Sample..."},
      {"Sample Installer", 40, "S..."},
      {"Sample Installer", 29, ""},
      {"", 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(GuiFitTitle(c.title, c.width, TenEach), c.shown) << c.width;
}

}  // namespace
