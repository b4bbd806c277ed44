// Where the text display puts the installer's windows: everything on the
// screen, every control inside its window and clear of its neighbours.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fixtures.h"

namespace {

using Windows = std::vector<PmWindowInfo>;

bool IsTop(const PmWindowInfo& w) { return w.parent == HWND_DESKTOP; }

// The far edges are exclusive and may coincide: a window of 25 rows at row 0 is inside a screen of
// 25 rows.
bool Inside(const TtyRect& inner, const TtyRect& outer) {
  return inner.row >= outer.row && inner.col >= outer.col && inner.row + inner.rows <= outer.row + outer.rows &&
         inner.col + inner.cols <= outer.col + outer.cols;
}

// Rects that only touch do not overlap: one of 1 row at row 2 ends at 3, where the next may begin.
bool Overlap(const TtyRect& a, const TtyRect& b) {
  return a.row < b.row + b.rows && b.row < a.row + a.rows && a.col < b.col + b.cols && b.col < a.col + a.cols;
}

// The same test on the snapshot's pixels. It treats both directions alike, so it does not matter
// that y runs upwards there.
bool PixelsOverlap(const PmWindowInfo& a, const PmWindowInfo& b) {
  return a.x < b.x + b.cx && b.x < a.x + a.cx && a.y < b.y + b.cy && b.y < a.y + a.cy;
}

std::string Describe(const TtyRect& r) {
  return "(" + std::to_string(r.row) + "," + std::to_string(r.col) + " " + std::to_string(r.rows) + "x" +
         std::to_string(r.cols) + ")";
}

// make appends a scene's windows to an empty list, from the bottom one to the top one. It is run
// anew for each check, so no test sees another's changes.
struct Scene {
  const char* name;
  std::function<void(Windows*)> make;
};

const char* const LongQuestion =
    "Overwrite file \"C:\\PROGRAMS\\SAMPLE APPLICATION\\DATA\\LIBRARY\\COMPONENTS.DLL\"? This line is long enough "
    "to need breaking into several lines of the box.";

// The list is built at the first call and lives to the end of the program, so callers may keep the
// reference.
const std::vector<Scene>& Scenes() {
  static const std::vector<Scene> scenes = {
      {"wizard", [](Windows* w) { AddWizard(w); }},
      {"wizard and splash", [](Windows* w) { AddSplash(w, (*w)[AddWizard(w)], nullptr); }},
      {"packages", [](Windows* w) {
         AddSplash(w, (*w)[AddWizard(w)], nullptr);
         AddPackages(w, {"Base", "Documentation", "Samples"});
       }},
      {"drives", [](Windows* w) {
         AddSplash(w, (*w)[AddWizard(w)], nullptr);
         AddDrives(w);
       }},
      {"destination", [](Windows* w) {
         size_t wizard = AddWizard(w);
         AddSplash(w, (*w)[wizard], nullptr);
         AddDestination(w, (*w)[wizard]);
       }},
      {"overwrite prompt", [](Windows* w) {
         size_t wizard = AddWizard(w);
         AddSplash(w, (*w)[wizard], nullptr);
         AddPrompt(w, (*w)[wizard], "Overwrite file \"C:\\SAMPLE\\README.TXT\"?");
       }},
      {"question", [](Windows* w) {
         AddSplash(w, (*w)[AddWizard(w)], nullptr);
         AddMessageBox(w, "Do you wish to make WPS items on your desktop?", 0x5034);
       }},
      {"long message", [](Windows* w) {
         AddWizard(w);
         AddMessageBox(w, LongQuestion, 0x5040);
       }},
  };
  return scenes;
}

struct ScreenSize {
  int rows, cols;
};

TEST(TtyLayout, EveryControlFitsOnTheScreenAndInsideItsWindow) {
  for (ScreenSize size : {ScreenSize{25, 80}, ScreenSize{24, 80}, ScreenSize{43, 132}}) {
    const TtyRect screen{0, 0, size.rows, size.cols};
    for (const Scene& scene : Scenes()) {
      SCOPED_TRACE(std::string(scene.name) + " on " + std::to_string(size.cols) + "x" + std::to_string(size.rows));
      Windows w;
      scene.make(&w);
      TtyLayout layout = TtyLayOut(w, size.rows, size.cols);
      for (size_t i = 0; i < w.size(); ++i) {
        const TtyRect& r = layout.rects[i];
        EXPECT_TRUE(Inside(r, screen)) << "window " << w[i].id << " " << Describe(r);
        // An empty rect could still count as inside the screen, so its size is checked separately.
        EXPECT_GT(r.rows, 0);
        EXPECT_GT(r.cols, 0);
        // A window on the desktop has no frame around it; only controls go on to the check below.
        if (IsTop(w[i])) continue;
        const TtyRect& frame = layout.rects[layout.topOf[i]];
        // The border takes one cell on each side: a frame of 10 x 40 at (5,5) leaves 8 x 38 at
        // (6,6). A control reaching further would draw over the border.
        TtyRect interior{frame.row + 1, frame.col + 1, frame.rows - 2, frame.cols - 2};
        EXPECT_TRUE(Inside(r, interior)) << "control " << w[i].id << " " << Describe(r) << " in "
                                         << Describe(interior);
      }
    }
  }
}

// Where every window fits no notice is due; a terminal smaller than a window
// learns the size the window needs.
TEST(TtyLayout, TellsWhenTheScreenIsTooSmallForAWindow) {
  for (const Scene& scene : Scenes()) {
    SCOPED_TRACE(scene.name);
    Windows w;
    scene.make(&w);
    int rows = 0, cols = 0;
    // The needed size is written to rows and cols even when the answer is 0. The next two checks
    // depend on it: they lay the windows out at exactly that size, then with one row less.
    EXPECT_EQ(TtyTooSmall(TtyLayOut(w, 25, 80), &rows, &cols), 0);
    EXPECT_EQ(TtyTooSmall(TtyLayOut(w, rows, cols), &rows, &cols), 0) << "exactly the size it needs";
    EXPECT_EQ(TtyTooSmall(TtyLayOut(w, rows - 1, cols), &rows, &cols), 1) << "a row short";
    EXPECT_EQ(TtyTooSmall(TtyLayOut(w, 12, 40), &rows, &cols), 1);
    // The last call has written the size that is needed and not the 40 columns it was given.
    EXPECT_GT(cols, 40);
  }
}

TEST(TtyLayout, ControlsApartInPixelsStayApartInCells) {
  for (const Scene& scene : Scenes()) {
    SCOPED_TRACE(scene.name);
    Windows w;
    scene.make(&w);
    TtyLayout layout = TtyLayOut(w, 25, 80);
    for (size_t a = 0; a < w.size(); ++a)
      for (size_t b = a + 1; b < w.size(); ++b) {
        // Only controls of the same window are compared, and only if they are apart in pixels too;
        // a pair that overlaps in the snapshot may do so in cells.
        if (IsTop(w[a]) || IsTop(w[b]) || w[a].parent != w[b].parent || PixelsOverlap(w[a], w[b])) continue;
        EXPECT_FALSE(Overlap(layout.rects[a], layout.rects[b]))
            << w[a].id << " " << Describe(layout.rects[a]) << " and " << w[b].id << " " << Describe(layout.rects[b]);
      }
  }
}

// "Drive C: 75221647360 bytes free." with its mark: a byte count of a large
// disk fits the drive list's line, on the smallest screen too.
TEST(TtyLayout, ADriveLineOfALargeDiskFitsItsList) {
  const std::string line = "(*) Drive C: 75221647360 bytes free.";
  for (int cols : {80, 132}) {
    Windows w;
    size_t drives = AddDrives(&w);
    TtyLayout layout = TtyLayOut(w, 25, cols);
    TtyRect inside = TtyListInside(layout.rects[ControlIndex(w, drives, 312)]);
    // The line is 36 characters long and must fit between the list's borders, which TtyListInside
    // leaves out.
    EXPECT_GE(inside.cols, static_cast<int>(line.size())) << cols << " columns";
    EXPECT_TRUE(Inside(layout.rects[drives], TtyRect{0, 0, 25, cols}));
  }
}

// The desktop is the screen, a cell to 8 x 16 pixels: a window's centre on
// the desktop is its box's centre on the screen, whatever the screen's size,
// and a window in a corner of the desktop stands in that corner.
TEST(TtyLayout, AWindowStandsOnTheScreenWhereItStandsOnTheDesktop) {
  for (ScreenSize size : {ScreenSize{25, 80}, ScreenSize{43, 132}, ScreenSize{60, 200}}) {
    SCOPED_TRACE(std::to_string(size.cols) + "x" + std::to_string(size.rows));
    // At 80 x 25 the desktop is 640 x 400 pixels. It grows with the screen, so the places below
    // are worked out anew for each size.
    const LONG desktopCx = size.cols * TTY_CELL_PX_X, desktopCy = size.rows * TTY_CELL_PX_Y;
    struct Place {
      const char* what;
      LONG x, y;                 // the dialog's lower left corner on the desktop
      int centreRow, centreCol;  // where its box's centre is expected, -1: not looked at
      int row, col;              // where its box's corner is expected, -1: not looked at
    };
    const LONG cx = 96, cy = 64;
    auto add = [&](Windows* w, LONG x, LONG y) {
      return AddDialogAtPixels(w, 200, "Small", x, y, cx, cy, {{PmKindButton, 201, "OK", 8, 8, 32, 12, WS_TABSTOP}});
    };
    Windows probe;
    size_t probed = add(&probe, 0, 0);
    // The box may need more cells than its 96 x 64 pixels come to, so its real size is taken from
    // a trial layout. The lower right corner is worked out from it.
    TtyRect box = TtyLayOut(probe, size.rows, size.cols).rects[probed];
    const Place places[] = {
        {"a quarter in from the top left", desktopCx / 4 - cx / 2, desktopCy * 3 / 4 - cy / 2, size.rows / 4,
         size.cols / 4, -1, -1},
        {"the top left corner", 0, desktopCy - cy, -1, -1, 0, 0},
        {"the lower right corner", desktopCx - cx, 0, -1, -1, size.rows - box.rows, size.cols - box.cols},
    };
    for (const Place& place : places) {
      SCOPED_TRACE(place.what);
      Windows w;
      size_t dialog = add(&w, place.x, place.y);
      TtyRect r = TtyLayOut(w, size.rows, size.cols).rects[dialog];
      if (place.centreRow >= 0) {
        // One cell of tolerance, since halving the box and converting pixels to cells both round.
        EXPECT_NEAR(r.row + r.rows / 2, place.centreRow, 1);
        EXPECT_NEAR(r.col + r.cols / 2, place.centreCol, 1);
      }
      if (place.row >= 0) {
        EXPECT_EQ(r.row, place.row);
        EXPECT_EQ(r.col, place.col);
      }
    }
  }
}

TEST(TtyLayout, WizardsEmptyUpperPartShrinksToOneRow) {
  Windows w;
  size_t wizard = AddWizard(&w);
  TtyLayout layout = TtyLayOut(w, 25, 80);
  const TtyRect& frame = layout.rects[wizard];
  const TtyRect& status = layout.rects[ControlIndex(w, wizard, 263)];
  EXPECT_EQ(status.row, frame.row + 2);  // the border, one row for the empty part
  EXPECT_EQ(frame.cols, 79);
  EXPECT_LE(frame.rows, 12);
}

TEST(TtyLayout, SplashStandsInTheWizardsUpperPart) {
  Windows w;
  size_t wizard = AddWizard(&w);
  size_t splash = AddSplash(&w, w[wizard], nullptr);
  TtyLayout layout = TtyLayOut(w, 25, 80);
  const TtyRect& s = layout.rects[splash];
  EXPECT_TRUE(Inside(s, layout.rects[wizard])) << Describe(s) << " in " << Describe(layout.rects[wizard]);
  // The splash lies above the wizard, so a control under it would be hidden from the user.
  for (ULONG id : {257u, 258u, 259u, 260u, 263u, 264u})
    EXPECT_FALSE(Overlap(s, layout.rects[ControlIndex(w, wizard, id)])) << "control " << id;
  // The bitmap control is wider than the splash window: it is cut to it.
  EXPECT_TRUE(Inside(layout.rects[splash + 1], s));
}

TEST(TtyLayout, MessageBoxWrapsItsTextAndShowsTheButtonsOfItsStyle) {
  struct Case {
    ULONG style;
    std::vector<ULONG> answers;
  };
  for (const Case& c : {Case{0x4030, {MBID_OK}}, Case{MB_OKCANCEL, {MBID_OK, MBID_CANCEL}},
                        Case{MB_RETRYCANCEL, {MBID_RETRY, MBID_CANCEL}},
                        Case{0x5034, {MBID_YES, MBID_NO}}}) {
    SCOPED_TRACE(c.style);
    Windows w;
    size_t box = AddMessageBox(&w, LongQuestion, c.style);
    TtyLayout layout = TtyLayOut(w, 25, 80);
    const TtyRect& r = layout.rects[box];
    // With a single line the checks on wrapping would prove nothing.
    ASSERT_GT(layout.boxLines[box].size(), 1u);
    std::string joined;
    for (const std::string& line : layout.boxLines[box]) {
      // Four columns are kept free: the two borders and a blank beside each.
      EXPECT_LE(static_cast<int>(line.size()), r.cols - 4);
      joined += line + " ";
    }
    // The lines were joined with spaces, so a break inside the file name would split it and the
    // search would fail.
    EXPECT_NE(joined.find("COMPONENTS.DLL"), std::string::npos);
    std::vector<ULONG> answers;
    for (const TtyBoxButton& b : layout.boxButtons[box]) {
      answers.push_back(b.mbid);
      EXPECT_TRUE(Inside(b.rect, TtyRect{r.row + 1, r.col + 1, r.rows - 2, r.cols - 2})) << b.label;
    }
    // Compares the order as well as the set, since Tab and the arrows go through the buttons in
    // this order.
    EXPECT_EQ(answers, c.answers);
  }
}

}  // namespace
