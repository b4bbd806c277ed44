// Pictures for the tests, written with the same image library the
// builder reads them with.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

struct Rgba {
  unsigned char r, g, b, a;
};

// Writes a picture of the given pixels (top row first) in format.
inline void SavePicture(const std::filesystem::path& path, const char* format, int width, int height, const std::vector<Rgba>& pixels,
                 bool alpha) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, width, height);
  guchar* bytes = gdk_pixbuf_get_pixels(pixbuf);
  int stride = gdk_pixbuf_get_rowstride(pixbuf), channels = alpha ? 4 : 3;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Rgba& p = pixels[static_cast<size_t>(y * width + x)];
      guchar* at = bytes + y * stride + x * channels;
      at[0] = p.r, at[1] = p.g, at[2] = p.b;
      if (alpha) at[3] = p.a;
    }
  ASSERT_TRUE(gdk_pixbuf_save(pixbuf, path.c_str(), format, nullptr, nullptr)) << format;
  g_object_unref(pixbuf);
}

