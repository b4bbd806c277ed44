// A distributor's picture (PNG or BMP) made into what the installer draws:
// 256 palette entries and one index a pixel, rows bottom-up.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// The wizard's icon is drawn at this size.
inline constexpr uint32_t WizardIconPixels = 32;

struct IndexedPicture {
  uint32_t width = 0, height = 0;
  std::vector<unsigned char> palette;  // 256 RGB triples
  std::vector<unsigned char> pixels;   // width * height indexes, bottom row first
};

// The system's image library cannot be loaded, or lacks a function the
// reader calls; the message names the library and its package.
struct PictureLibraryMissing : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads the image file with the system's image library. An icon (forIcon)
// is scaled to size x size and keeps index 0 for its transparent pixels;
// a picture of more colours than the palette holds is dithered to a fixed
// colour cube. Throws std::runtime_error saying why a file cannot be used,
// PictureLibraryMissing when the image library cannot be loaded.
IndexedPicture ReadIndexedPicture(const std::string& path, bool forIcon, uint32_t size = 0);

// The installer file's trailer of bound pictures: the splash (bitmap 262)
// and the icon (pointer 261), either or both; empty when there are none.
std::vector<unsigned char> BoundPicturesBytes(const IndexedPicture* splash, const IndexedPicture* icon);
