// Bitmap 262, the splash: a blue gradient with the word Tarven in white
// blocks. The pixels are painted from a 5 x 7 letter grid when the splash is
// about to be shown, not before the program's entry: a run that fails before
// the wizard never waits for them, and kept out of the program's file they
// do not make every installer 66 KB larger.
#include <array>
#include <cstring>
#include <mutex>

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

static_assert(TextLeft + TextWidth + 3 <= Width && TextTop + 7 * Block + 3 <= Height,
              "the word and its shadow lie inside the picture");

std::array<BYTE, Width * Height> Pixels;

// Fills every grid cell of the word with index, moved by dx, dy (top-down).
void PaintWord(int dx, int dy, BYTE index) {
  for (int letter = 0; letter < 6; ++letter)
    for (int gridRow = 0; gridRow < 7; ++gridRow)
      for (int column = 0; column < 5; ++column) {
        if (!(Letters[letter][gridRow] >> (4 - column) & 1)) continue;
        int left = TextLeft + letter * Advance + column * Block + dx;
        int top = TextTop + gridRow * Block + dy;
        for (int y = top; y < top + Block; ++y) {
          int row = Height - 1 - y;  // rows are stored bottom-up
          std::memset(&Pixels[static_cast<size_t>(row) * Width + left], index, Block);
        }
      }
}

// Every row starts as the same gradient; the shadow lies below the letters.
void PaintSplash() {
  std::array<BYTE, Width> gradient;
  for (int x = 0; x < Width; ++x) gradient[x] = static_cast<BYTE>(x * (GradientShades - 1) / (Width - 1));
  for (int row = 0; row < Height; ++row) std::memcpy(&Pixels[static_cast<size_t>(row) * Width], gradient.data(), Width);
  PaintWord(3, 3, ShadowIndex);
  PaintWord(0, 0, LetterIndex);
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

constexpr auto Palette = MakePalette();

}  // namespace

void PaintSplashBitmap(void) {
  static std::once_flag painted;
  std::call_once(painted, PaintSplash);
}

extern const BITMAPRES SplashBitmap = {262, Width, Height, 8, Palette.data(), Pixels.data()};
