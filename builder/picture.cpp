/*
 * Turns a PNG or BMP file into a picture of palette indexes and packs finished pictures into the
 * installer's trailer. ReadIndexedPicture loads the file, scales an icon if needed and takes the
 * pixels as RGBA; ExactPalette then tries to keep the colours as they are, and CubePalette dithers
 * them when there are too many. Both write the palette in place and append indexes top row first,
 * and the rows are turned over at the end. The image library is reached through the function table
 * that PictureLibrary returns.
 */
#include "builder/picture.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>

#include "builder/picturelibrary.h"
#include "core/boundpictures.h"

namespace {

struct Rgba {
  int r, g, b, a;
};

using PixbufPointer = std::unique_ptr<GdkPixbuf, decltype(&g_object_unref)>;

PixbufPointer Load(const std::string& path) {
  const PictureCalls& lib = PictureLibrary();
  GError* error = nullptr;
  // The format is found from the file's contents and not its extension, so a JPEG named .png is
  // refused. An unknown format gives null and ends in the same message.
  GdkPixbufFormat* format = lib.gdk_pixbuf_get_file_info(path.c_str(), nullptr, nullptr);
  gchar* formatName = format ? lib.gdk_pixbuf_format_get_name(format) : nullptr;
  // Copied before the library's string is freed; g_free accepts null.
  std::string name = formatName ? formatName : "";
  lib.g_free(formatName);
  if (name != "png" && name != "bmp") throw std::runtime_error("is not a PNG or BMP image");
  GdkPixbuf* pixbuf = lib.gdk_pixbuf_new_from_file(path.c_str(), &error);
  if (!pixbuf) {
    std::string why = error ? error->message : "cannot be read";
    if (error) lib.g_error_free(error);
    throw std::runtime_error(why);
  }
  return PixbufPointer(pixbuf, lib.g_object_unref);
}

// The pixels top row first, with an alpha of 255 where the image has none.
std::vector<Rgba> PixelsOf(GdkPixbuf* pixbuf) {
  const PictureCalls& lib = PictureLibrary();
  int width = lib.gdk_pixbuf_get_width(pixbuf), height = lib.gdk_pixbuf_get_height(pixbuf);
  int channels = lib.gdk_pixbuf_get_n_channels(pixbuf), stride = lib.gdk_pixbuf_get_rowstride(pixbuf);
  bool alpha = lib.gdk_pixbuf_get_has_alpha(pixbuf);
  const guchar* bytes = lib.gdk_pixbuf_read_pixels(pixbuf);
  std::vector<Rgba> pixels;
  pixels.reserve(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Rows may be padded, so the stride is used and not width times channels: 5 pixels of 3
      // channels take 15 bytes, but the next row may start at 16.
      const guchar* p = bytes + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * channels;
      pixels.push_back({p[0], p[1], p[2], alpha ? p[3] : 255});
    }
  return pixels;
}

// An icon pixel is either drawn or not: alpha 127 is transparent, 128 is opaque. For a splash
// alpha is ignored and the stored colour is drawn.
bool Transparent(const Rgba& p, bool forIcon) { return forIcon && p.a < 128; }

// Every colour its own entry when they fit; first is the first entry free
// for colours (an icon keeps 0 for transparency).
bool ExactPalette(const std::vector<Rgba>& pixels, bool forIcon, IndexedPicture& picture,
                  std::vector<unsigned char>& topDown) {
  int first = forIcon ? 1 : 0;
  std::map<uint32_t, int> index;
  for (const Rgba& p : pixels) {
    if (Transparent(p, forIcon)) continue;
    uint32_t key = static_cast<uint32_t>(p.r << 16 | p.g << 8 | p.b);
    if (index.count(key)) continue;
    // Only a new colour gets this far, so a splash may have 256 colours and an icon 255. On false
    // the palette is left partly filled, and the caller has to reset it.
    if (static_cast<int>(index.size()) + first >= 256) return false;
    int at = static_cast<int>(index.size()) + first;
    index[key] = at;
    picture.palette[at * 3] = static_cast<unsigned char>(p.r);
    picture.palette[at * 3 + 1] = static_cast<unsigned char>(p.g);
    picture.palette[at * 3 + 2] = static_cast<unsigned char>(p.b);
  }
  for (const Rgba& p : pixels)
    topDown.push_back(Transparent(p, forIcon) ? 0 : static_cast<unsigned char>(index[static_cast<uint32_t>(
                                                                                p.r << 16 | p.g << 8 | p.b)]));
  return true;
}

// 6 x 7 x 6 levels of red, green and blue from entry 1 on; the error of
// each pixel is spread to its neighbours (Floyd and Steinberg's weights).
constexpr int Reds = 6, Greens = 7, Blues = 6;

// Rounds to the nearest level. For 100 with 6 levels, (100 * 5 + 127) / 255 = 2, which Shade turns
// back into 2 * 255 / 5 = 102.
int Level(int value, int levels) { return std::clamp((value * (levels - 1) + 127) / 255, 0, levels - 1); }
int Shade(int level, int levels) { return level * 255 / (levels - 1); }

void CubePalette(IndexedPicture& picture, const std::vector<Rgba>& pixels, bool forIcon,
                 std::vector<unsigned char>& topDown) {
  for (int r = 0; r < Reds; ++r)
    for (int g = 0; g < Greens; ++g)
      for (int b = 0; b < Blues; ++b) {
        // Blue runs fastest, then green, then red. The last entry is 1 + (5 * 7 + 6) * 6 + 5 =
        // 252, so entry 0 stays free for transparency. The index pushed for each pixel below has
        // to use the same formula.
        int at = 1 + (r * Greens + g) * Blues + b;
        picture.palette[at * 3] = static_cast<unsigned char>(Shade(r, Reds));
        picture.palette[at * 3 + 1] = static_cast<unsigned char>(Shade(g, Greens));
        picture.palette[at * 3 + 2] = static_cast<unsigned char>(Shade(b, Blues));
      }
  int width = static_cast<int>(picture.width), height = static_cast<int>(picture.height);
  // Two rows of three channels are enough, since error moves only to this row and the next;
  // errorAt picks one by the row's lowest bit. A spare cell at each end lets the first and last
  // pixel spread without a bounds check.
  std::vector<float> error(static_cast<size_t>(width + 2) * 2 * 3, 0.0f);
  auto errorAt = [&](int row, int x, int c) -> float& {
    return error[(static_cast<size_t>(row & 1) * (width + 2) + x + 1) * 3 + c];
  };
  for (int y = 0; y < height; ++y) {
    // The next row's cells still hold errors from the row before this one, so they are cleared
    // before anything is spread into them.
    for (int x = -1; x <= width; ++x)
      for (int c = 0; c < 3; ++c) errorAt(y + 1, x, c) = 0;
    for (int x = 0; x < width; ++x) {
      const Rgba& p = pixels[static_cast<size_t>(y) * width + x];
      // Takes no part in dithering: error that reached this pixel is dropped, and none is passed
      // on.
      if (Transparent(p, forIcon)) {
        topDown.push_back(0);
        continue;
      }
      int want[3] = {p.r, p.g, p.b}, levels[3] = {Reds, Greens, Blues}, level[3];
      for (int c = 0; c < 3; ++c) {
        // The rest is measured from the clamped value, so error that would push a channel beyond 0
        // to 255 is lost and does not build up across flat areas.
        int value = std::clamp(static_cast<int>(want[c] + errorAt(y, x, c)), 0, 255);
        level[c] = Level(value, levels[c]);
        float rest = static_cast<float>(value - Shade(level[c], levels[c]));
        // The four shares add up to 16/16: a rest of -16 gives -7 to the right and -3, -5 and -1
        // to the row below.
        errorAt(y, x + 1, c) += rest * 7 / 16;
        errorAt(y + 1, x - 1, c) += rest * 3 / 16;
        errorAt(y + 1, x, c) += rest * 5 / 16;
        errorAt(y + 1, x + 1, c) += rest / 16;
      }
      topDown.push_back(static_cast<unsigned char>(1 + (level[0] * Greens + level[1]) * Blues + level[2]));
    }
  }
}

void AppendEntry(std::vector<unsigned char>& out, char kind, int id, const IndexedPicture& picture) {
  char head[48];
  // The header is text, such as P261 32 32; for an icon, and the raw palette and pixels follow it
  // directly.
  int n = snprintf(head, sizeof head, "%c%d %u %u;", kind, id, picture.width, picture.height);
  out.insert(out.end(), head, head + n);
  out.insert(out.end(), picture.palette.begin(), picture.palette.end());
  out.insert(out.end(), picture.pixels.begin(), picture.pixels.end());
}

}  // namespace

IndexedPicture ReadIndexedPicture(const std::string& path, bool forIcon, uint32_t size) {
  PixbufPointer pixbuf = Load(path);
  const PictureCalls& lib = PictureLibrary();
  // An icon that already has the right size is not resampled, so its colours stay exact. The size
  // argument has no effect on a splash.
  if (forIcon && (lib.gdk_pixbuf_get_width(pixbuf.get()) != static_cast<int>(size) ||
                  lib.gdk_pixbuf_get_height(pixbuf.get()) != static_cast<int>(size))) {
    GdkPixbuf* scaled =
        lib.gdk_pixbuf_scale_simple(pixbuf.get(), static_cast<int>(size), static_cast<int>(size), GDK_INTERP_BILINEAR);
    if (!scaled) throw std::runtime_error("cannot be scaled to " + std::to_string(size) + " pixels");
    // The assignment releases the unscaled image.
    pixbuf = PixbufPointer(scaled, lib.g_object_unref);
  }
  IndexedPicture picture;
  picture.width = static_cast<uint32_t>(lib.gdk_pixbuf_get_width(pixbuf.get()));
  picture.height = static_cast<uint32_t>(lib.gdk_pixbuf_get_height(pixbuf.get()));
  if (picture.width > BoundPictureLargest || picture.height > BoundPictureLargest)
    throw std::runtime_error("is larger than 32767 pixels");
  picture.palette.assign(BoundPicturePalette, 0);
  std::vector<Rgba> pixels = PixelsOf(pixbuf.get());
  std::vector<unsigned char> topDown;
  if (!ExactPalette(pixels, forIcon, picture, topDown)) {
    topDown.clear();
    // Without the reset, colours from the failed attempt would stay in the entries the cube does
    // not fill: 0 and 253 to 255.
    picture.palette.assign(BoundPicturePalette, 0);
    CubePalette(picture, pixels, forIcon, topDown);
  }
  // The test comes before the decrement takes effect, so the unsigned row goes from height - 1
  // down to 0 and stops without wrapping.
  for (uint32_t row = picture.height; row-- > 0;)
    picture.pixels.insert(picture.pixels.end(), topDown.begin() + static_cast<long>(row * picture.width),
                          topDown.begin() + static_cast<long>((row + 1) * picture.width));
  return picture;
}

std::vector<unsigned char> BoundPicturesBytes(const IndexedPicture* splash, const IndexedPicture* icon) {
  std::vector<unsigned char> out;
  if (splash) AppendEntry(out, 'B', 262, *splash);
  if (icon) AppendEntry(out, 'P', 261, *icon);
  if (out.empty()) return out;
  char length[32];
  // Counts the entries only, as the trailer is not added yet. A 32 x 32 icon alone gives 11 + 768
  // + 1024 = 1803, written as 0000001803.
  snprintf(length, sizeof length, "%010zu", out.size());
  std::string trailer = std::string(length) + BoundPicturesTag;
  out.insert(out.end(), trailer.begin(), trailer.end());
  return out;
}
