/*
 * Flips bottom-up palette images into top-down colour bytes. Both converters answer unusable input
 * with an empty result, size their buffer from cx and cy, then let ForEachPixel supply each
 * pixel's target offset and palette index.
 */
#include "platform/gui/guiimage.h"

#include <cstddef>

namespace {

// Calls put(topDownOffset, paletteIndex) for every pixel.
template <typename Put>
void ForEachPixel(ULONG cx, ULONG cy, const BYTE* pixels, Put put) {
  for (ULONG row = 0; row < cy; ++row) {
    // Stored rows follow each other without padding: with cx 4 and cy 3, output row 0 reads from
    // offset 8, the last stored row.
    const BYTE* source = pixels + static_cast<size_t>(cy - 1 - row) * cx;
    for (ULONG column = 0; column < cx; ++column) put(static_cast<size_t>(row) * cx + column, source[column]);
  }
}

}  // namespace

std::vector<unsigned char> GuiBitmapPixels(const BITMAPRES& bitmap) {
  if (!bitmap.pixels || !bitmap.palette || bitmap.bitsPerPixel != 8 || !bitmap.cx || !bitmap.cy) return {};
  std::vector<unsigned char> rgb(static_cast<size_t>(bitmap.cx) * bitmap.cy * 3);
  ForEachPixel(bitmap.cx, bitmap.cy, bitmap.pixels, [&](size_t at, BYTE index) {
    // A palette entry takes three bytes, so index 2 reads bytes 6 to 8.
    for (int c = 0; c < 3; ++c) rgb[at * 3 + c] = bitmap.palette[index * 3 + c];
  });
  return rgb;
}

std::vector<unsigned char> GuiPointerPixels(const POINTERRES& pointer) {
  if (!pointer.pixels || !pointer.palette || !pointer.cx || !pointer.cy) return {};
  std::vector<unsigned char> rgba(static_cast<size_t>(pointer.cx) * pointer.cy * 4);
  ForEachPixel(pointer.cx, pointer.cy, pointer.pixels, [&](size_t at, BYTE index) {
    for (int c = 0; c < 3; ++c) rgba[at * 4 + c] = pointer.palette[index * 3 + c];
    rgba[at * 4 + 3] = index == 0 ? 0 : 255;
  });
  return rgba;
}
