// Pointer 261, the wizard's icon: a box with a downward arrow into it.
#include <array>

#include "wizard/resources.h"

namespace {

constexpr int Size = WizardIconSize;
// The values index the four colours in MakePalette, so both lists must keep the same order.
enum : BYTE { Clear = 0, Edge = 1, Body = 2, Arrow = 3 };

// The arrow is tested first and so covers the box's top edge. The head narrows by one pixel on
// each side per row: x runs from 8 to 23 at y = 16 and from 15 to 16 at y = 23.
constexpr BYTE PixelAt(int x, int y) {  // y counted from the top
  bool box = x >= 4 && x < 28 && y >= 14 && y < 30;
  bool boxEdge = box && (x == 4 || x == 27 || y == 14 || y == 29);
  bool shaft = x >= 14 && x < 18 && y >= 2 && y < 16;
  bool head = y >= 16 && y < 24 && x >= 8 + (y - 16) && x < 24 - (y - 16);
  if (shaft || head) return Arrow;
  if (boxEdge) return Edge;
  return box ? Body : Clear;
}

constexpr std::array<BYTE, Size * Size> MakePixels() {
  std::array<BYTE, Size * Size> pixels{};
  // Rows are stored bottom-up: row 0 takes y = 31, the picture's lowest line.
  for (int row = 0; row < Size; ++row)
    for (int x = 0; x < Size; ++x) pixels[row * Size + x] = PixelAt(x, Size - 1 - row);
  return pixels;
}

constexpr std::array<BYTE, 256 * 3> MakePalette() {
  std::array<BYTE, 256 * 3> palette{};
  constexpr BYTE colours[4][3] = {{0, 0, 0}, {20, 30, 60}, {90, 140, 210}, {250, 200, 40}};
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 3; ++c) palette[i * 3 + c] = colours[i][c];
  return palette;
}

constexpr auto Pixels = MakePixels();
constexpr auto Palette = MakePalette();

}  // namespace

extern const POINTERRES WizardIcon = {261, Size, Size, Palette.data(), Pixels.data()};
