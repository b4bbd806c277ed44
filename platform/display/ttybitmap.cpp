// A bitmap scaled down into half-block cells, and its colours brought to
// what the terminal has.
#include <algorithm>
#include <cmath>

#include "platform/display/tty.h"

namespace {

// The average colour of the source pixels [x0, x1) x [y0, y1), y counted
// from the top of the picture.
TtyRgb Average(const BITMAPRES& bm, double x0, double x1, double y0, double y1) {
  ULONG xa = static_cast<ULONG>(x0), ya = static_cast<ULONG>(y0);
  // Ends are rounded up and cover at least one pixel: x0 2.5 and x1 5 average columns 2, 3 and 4,
  // so neighbouring cells may share an edge pixel.
  ULONG xb = std::max(xa + 1, std::min(bm.cx, static_cast<ULONG>(std::ceil(x1))));
  ULONG yb = std::max(ya + 1, std::min(bm.cy, static_cast<ULONG>(std::ceil(y1))));
  unsigned long r = 0, g = 0, b = 0, n = 0;
  for (ULONG y = ya; y < yb && y < bm.cy; ++y) {
    const BYTE* row = bm.pixels + static_cast<size_t>(bm.cy - 1 - y) * bm.cx;  // rows are stored bottom-up
    for (ULONG x = xa; x < xb && x < bm.cx; ++x) {
      const BYTE* rgb = bm.palette + 3 * row[x];
      r += rgb[0];
      g += rgb[1];
      b += rgb[2];
      ++n;
    }
  }
  // Nothing was covered, so there is nothing to divide by.
  if (n == 0) return TtyRgb{};
  return TtyRgb{static_cast<BYTE>(r / n), static_cast<BYTE>(g / n), static_cast<BYTE>(b / n)};
}

// The squared distance orders colours as the true one would, without a root.
long Distance(const TtyRgb& a, int r, int g, int b) {
  long dr = a.r - r, dg = a.g - g, db = a.b - b;
  return dr * dr + dg * dg + db * db;
}

// The nearest of the six levels of the 256-colour cube.
int CubeStep(int v) {
  static const int Levels[6] = {0, 95, 135, 175, 215, 255};
  int best = 0;
  // On a tie the lower level stays: 115 is 20 away from both 95 and 135 and gives step 1.
  for (int i = 1; i < 6; ++i)
    if (std::abs(Levels[i] - v) < std::abs(Levels[best] - v)) best = i;
  return best;
}

}  // namespace

std::vector<TtyHalfCell> TtyScaleBitmap(const BITMAPRES& bm, int rows, int cols) {
  std::vector<TtyHalfCell> cells(static_cast<size_t>(std::max(0, rows) * std::max(0, cols)));
  if (rows <= 0 || cols <= 0 || bm.cx == 0 || bm.cy == 0 || !bm.pixels || !bm.palette || bm.bitsPerPixel != 8)
    return cells;
  // A cell holds two pixel rows, hence 2 * rows. A 320x200 bitmap in 10 rows x 40 columns needs
  // max(1, 8, 10) = 10 and becomes 32x20, with left 4 and top 0. The 1.0 keeps small bitmaps from
  // being enlarged.
  double scale = std::max({1.0, double(bm.cx) / cols, double(bm.cy) / (2.0 * rows)});
  int width = std::min(cols, static_cast<int>(bm.cx / scale));
  int height = std::min(2 * rows, static_cast<int>(bm.cy / scale));
  int left = (cols - width) / 2, top = (2 * rows - height) / 2;
  for (int py = 0; py < height; ++py) {
    for (int px = 0; px < width; ++px) {
      TtyRgb c = Average(bm, px * scale, (px + 1) * scale, py * scale, (py + 1) * scale);
      // y counts half rows: 5 is the lower half of cell row 2.
      int y = top + py;
      TtyHalfCell& cell = cells[static_cast<size_t>((y / 2) * cols + left + px)];
      (y % 2 ? cell.lower : cell.upper) = c;
    }
  }
  return cells;
}

int TtyNearestColour(const TtyRgb& rgb, int colours) {
  // The basic colours are bits, red 1, green 2 and blue 4, so (200, 40, 200) gives 5.
  if (colours < 256) return (rgb.r >= 128 ? 1 : 0) | (rgb.g >= 128 ? 2 : 0) | (rgb.b >= 128 ? 4 : 0);
  static const int Levels[6] = {0, 95, 135, 175, 215, 255};
  int r = CubeStep(rgb.r), g = CubeStep(rgb.g), b = CubeStep(rgb.b);
  int cube = 16 + 36 * r + 6 * g + b;
  long cubeDistance = Distance(rgb, Levels[r], Levels[g], Levels[b]);
  // The ramp runs from 8 in steps of 10, and the 5 rounds to the nearest step. Grey 128 gives (128
  // - 8 + 5) / 10 = 12, level 128, an exact match; the cube offers only 135, so the result is 244.
  int grey = std::clamp((static_cast<int>(rgb.r + rgb.g + rgb.b) / 3 - 8 + 5) / 10, 0, 23);
  int level = 8 + 10 * grey;
  return Distance(rgb, level, level, level) < cubeDistance ? 232 + grey : cube;
}
