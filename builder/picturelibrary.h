// The image library that reads a distributor's pictures, loaded by name
// when the first picture is read: tarven starts without it (and without the
// libraries below it) for everything else it does.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "builder/picture.h"

// The run-time library's name, as the loader finds it on the system, and the
// system's package that holds it.
inline constexpr const char* PictureLibraryName = "libgdk_pixbuf-2.0.so.0";
inline constexpr const char* PictureLibraryPackage = "libgdk-pixbuf-2.0-0";

// The functions the picture reader calls, resolved from the library.
#define TARVEN_PICTURE_CALLS(X)                                                                   \
  X(gdk_pixbuf_get_file_info) X(gdk_pixbuf_format_get_name) X(gdk_pixbuf_new_from_file)          \
  X(gdk_pixbuf_scale_simple) X(gdk_pixbuf_get_width) X(gdk_pixbuf_get_height)                     \
  X(gdk_pixbuf_get_n_channels) X(gdk_pixbuf_get_rowstride) X(gdk_pixbuf_get_has_alpha)            \
  X(gdk_pixbuf_read_pixels) X(g_object_unref) X(g_free) X(g_error_free)

struct PictureCalls {
#define TARVEN_PICTURE_MEMBER(name) decltype(&::name) name;
  TARVEN_PICTURE_CALLS(TARVEN_PICTURE_MEMBER)
#undef TARVEN_PICTURE_MEMBER
};

// Loads the library named and resolves every call. Throws
// PictureLibraryMissing.
PictureCalls LoadPictureLibrary(const char* soname);

// The calls of PictureLibraryName, loaded on the first use; a failed load
// is tried again at the next.
const PictureCalls& PictureLibrary();
