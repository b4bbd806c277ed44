// Bitmaps into half-block cells, and colours into the terminal's.
#include <gtest/gtest.h>

#include "platform/display/tty.h"

namespace {

// A palette with red at 1, blue at 2, white at 3 (the rest black).
std::vector<BYTE> Palette() {
  std::vector<BYTE> p(256 * 3, 0);
  p[3] = 255;
  p[8] = 255;
  p[9] = p[10] = p[11] = 255;
  return p;
}

bool Same(const TtyRgb& a, BYTE r, BYTE g, BYTE b) { return a.r == r && a.g == g && a.b == b; }

TEST(TtyScaleBitmap, KeepsTheRowsTopSideUp) {
  std::vector<BYTE> palette = Palette();
  const BYTE pixels[] = {2, 2,   // bottom row: blue
                         1, 1};  // top row: red
  BITMAPRES bm{262, 2, 2, 8, palette.data(), pixels};
  std::vector<TtyHalfCell> cells = TtyScaleBitmap(bm, 1, 2);
  ASSERT_EQ(cells.size(), 2u);
  for (const TtyHalfCell& cell : cells) {
    EXPECT_TRUE(Same(cell.upper, 255, 0, 0));
    EXPECT_TRUE(Same(cell.lower, 0, 0, 255));
  }
}

TEST(TtyScaleBitmap, ScalesDownByAveragingAndKeepsProportions) {
  std::vector<BYTE> palette = Palette();
  // 4 x 2 pixels into one row of 2 cells: each cell's upper half is a 2 x 2
  // block; the picture is one half-row high, so the lower halves stay black.
  const BYTE pixels[] = {1, 3, 2, 2,
                         1, 3, 2, 2};
  BITMAPRES bm{262, 4, 2, 8, palette.data(), pixels};
  std::vector<TtyHalfCell> cells = TtyScaleBitmap(bm, 1, 2);
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_TRUE(Same(cells[0].upper, 255, 127, 127));  // red and white
  EXPECT_TRUE(Same(cells[1].upper, 0, 0, 255));
  EXPECT_TRUE(Same(cells[0].lower, 0, 0, 0));
}

TEST(TtyScaleBitmap, NeverScalesUpAndCentresThePicture) {
  std::vector<BYTE> palette = Palette();
  const BYTE pixel[] = {3};
  BITMAPRES bm{262, 1, 1, 8, palette.data(), pixel};
  std::vector<TtyHalfCell> cells = TtyScaleBitmap(bm, 3, 3);
  ASSERT_EQ(cells.size(), 9u);
  int white = 0;
  for (const TtyHalfCell& cell : cells) white += Same(cell.upper, 255, 255, 255) + Same(cell.lower, 255, 255, 255);
  EXPECT_EQ(white, 1);
  EXPECT_TRUE(Same(cells[4].upper, 255, 255, 255));  // the middle cell: half-rows 0..5, (6 - 1) / 2 = 2
}

TEST(TtyScaleBitmap, RefusesWhatItCannotRead) {
  std::vector<BYTE> palette = Palette();
  const BYTE pixel[] = {3};
  BITMAPRES noPixels{262, 1, 1, 8, palette.data(), nullptr};
  BITMAPRES fourBits{262, 1, 1, 4, palette.data(), pixel};
  for (const BITMAPRES& bm : {noPixels, fourBits}) {
    std::vector<TtyHalfCell> cells = TtyScaleBitmap(bm, 2, 2);
    ASSERT_EQ(cells.size(), 4u);
    for (const TtyHalfCell& cell : cells) EXPECT_TRUE(Same(cell.upper, 0, 0, 0));
  }
  EXPECT_TRUE(TtyScaleBitmap(noPixels, 0, 5).empty());
}

TEST(TtyNearestColour, PicksFromThePaletteTheTerminalHas) {
  struct Case {
    TtyRgb rgb;
    int colours, expected;
  };
  const Case cases[] = {
      {{255, 0, 0}, 256, 196},    {{0, 0, 0}, 256, 16},      {{255, 255, 255}, 256, 231},
      {{128, 128, 128}, 256, 244}, {{0, 95, 135}, 256, 24},  // cube levels exactly
      {{200, 30, 30}, 8, 1},      {{20, 200, 200}, 8, 6},    {{255, 255, 255}, 8, 7},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TtyNearestColour(c.rgb, c.colours), c.expected) << int(c.rgb.r) << "," << int(c.rgb.g) << ","
                                                             << int(c.rgb.b) << " of " << c.colours;
}

}  // namespace
