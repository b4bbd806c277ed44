// Bitmap 262, the splash: a blue gradient with the word Tarven in white
// blocks. The pixels are computed from a 5 x 7 letter grid when the program
// starts: a picture of this size takes more steps than a compiler's
// constant evaluation allows.
#include <array>

#include "wizard/resources.h"

namespace {

constexpr int Width = SplashPictureWidth;
constexpr int Height = SplashPictureHeight;
constexpr int GradientShades = 254;  // palette indexes 0..253
constexpr BYTE LetterIndex = 255;
constexpr BYTE ShadowIndex = 254;

// Rows top to bottom, bit 4 the leftmost column.
constexpr BYTE Letters[6][7] = {
    {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},  // T
    {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F},  // a
    {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10},  // r
    {0x00, 0x00, 0x11, 0x11, 0x11, 0x0A, 0x04},  // v
    {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E},  // e
    {0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11},  // n
};
constexpr int Block = 11;                 // pixels per grid cell
constexpr int Advance = 6 * Block;        // a letter and one empty column
constexpr int TextWidth = 6 * Advance - Block;
constexpr int TextLeft = (Width - TextWidth) / 2;
constexpr int TextTop = (Height - 7 * Block) / 2;  // from the top edge

// Whether the pixel at column x, row y counted from the top is a letter's.
constexpr bool InLetter(int x, int y) {
  int gx = x - TextLeft, gy = y - TextTop;
  if (gx < 0 || gy < 0 || gx >= TextWidth || gy >= 7 * Block) return false;
  int letter = gx / Advance, column = gx % Advance / Block;
  return column < 5 && (Letters[letter][gy / Block] >> (4 - column) & 1);
}

std::array<BYTE, Width * Height> MakePixels() {
  std::array<BYTE, Width * Height> pixels{};
  for (int row = 0; row < Height; ++row) {
    int y = Height - 1 - row;  // rows are stored bottom-up
    for (int x = 0; x < Width; ++x) {
      BYTE index = static_cast<BYTE>(x * (GradientShades - 1) / (Width - 1));
      if (InLetter(x - 3, y - 3)) index = ShadowIndex;
      if (InLetter(x, y)) index = LetterIndex;
      pixels[row * Width + x] = index;
    }
  }
  return pixels;
}

constexpr std::array<BYTE, 256 * 3> MakePalette() {
  std::array<BYTE, 256 * 3> palette{};
  for (int i = 0; i < GradientShades; ++i) {
    palette[i * 3 + 0] = static_cast<BYTE>(10 + i / 6);
    palette[i * 3 + 1] = static_cast<BYTE>(40 + i / 3);
    palette[i * 3 + 2] = static_cast<BYTE>(120 + i / 2);
  }
  palette[ShadowIndex * 3 + 0] = palette[ShadowIndex * 3 + 1] = palette[ShadowIndex * 3 + 2] = 20;
  palette[LetterIndex * 3 + 0] = palette[LetterIndex * 3 + 1] = palette[LetterIndex * 3 + 2] = 255;
  return palette;
}

const auto Pixels = MakePixels();
constexpr auto Palette = MakePalette();

}  // namespace

extern const BITMAPRES SplashBitmap = {262, Width, Height, 8, Palette.data(), Pixels.data()};
