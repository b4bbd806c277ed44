// Resource pixels to toolkit images: palette lookup, row order, transparency.
#include <gtest/gtest.h>

#include "platform/gui/guiimage.h"

namespace {

// Palette: index 0 black, 1 red, 2 green, 3 blue; the rest unused.
std::vector<BYTE> Palette() {
  std::vector<BYTE> palette(256 * 3, 0);
  palette[1 * 3 + 0] = 255;
  palette[2 * 3 + 1] = 255;
  palette[3 * 3 + 2] = 255;
  return palette;
}

TEST(GuiImage, TurnsBottomUpIndexRowsIntoTopDownRgb) {
  std::vector<BYTE> palette = Palette();
  // Bottom row red red green, top row blue black red.
  const BYTE pixels[] = {1, 1, 2, 3, 0, 1};
  BITMAPRES bitmap = {262, 3, 2, 8, palette.data(), pixels};
  std::vector<unsigned char> expected = {
      0, 0, 255, 0, 0, 0, 255, 0, 0,  // top row first
      255, 0, 0, 255, 0, 0, 0, 255, 0,
  };
  EXPECT_EQ(GuiBitmapPixels(bitmap), expected);
}

TEST(GuiImage, RefusesBitmapsItCannotRead) {
  std::vector<BYTE> palette = Palette();
  const BYTE pixels[] = {1, 2};
  struct Case {
    const char* what;
    BITMAPRES bitmap;
  } cases[] = {
      {"no pixels", {262, 2, 1, 8, palette.data(), nullptr}},
      {"no palette", {262, 2, 1, 8, nullptr, pixels}},
      {"4 bits per pixel", {262, 2, 1, 4, palette.data(), pixels}},
      {"no width", {262, 0, 1, 8, palette.data(), pixels}},
  };
  for (const Case& c : cases) EXPECT_TRUE(GuiBitmapPixels(c.bitmap).empty()) << c.what;
}

TEST(GuiImage, MakesPaletteIndexZeroOfPointersTransparent) {
  std::vector<BYTE> palette = Palette();
  // Bottom row: transparent, green; top row: red, transparent.
  const BYTE pixels[] = {0, 2, 1, 0};
  POINTERRES pointer = {261, 2, 2, palette.data(), pixels};
  std::vector<unsigned char> expected = {
      255, 0, 0, 255, 0, 0, 0, 0,  // top row
      0, 0, 0, 0, 0, 255, 0, 255,
  };
  EXPECT_EQ(GuiPointerPixels(pointer), expected);
  pointer.pixels = nullptr;
  EXPECT_TRUE(GuiPointerPixels(pointer).empty());
}

}  // namespace
