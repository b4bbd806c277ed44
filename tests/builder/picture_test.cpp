// A distributor's pictures: read from PNG and BMP into the installer's
// palette form, bound to the installer file, and found there by the
// installer's own reading.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "builder/picture.h"
#include "builder/picturelibrary.h"
#include "core/boundpictures.h"
#include "tests/builder/hostfiles.h"
#include "tests/builder/savepicture.h"

namespace fs = std::filesystem;

namespace {

// The colour of column x of row y counted from the top.
Rgba ColourAt(const IndexedPicture& picture, uint32_t x, uint32_t y) {
  // Rows are stored from the bottom up without padding. In a picture 3 wide and 2 high, column 2
  // of the top row is at (2 - 1 - 0) * 3 + 2 = 5, the last pixel. The palette holds three bytes
  // for each index, in the order red, green, blue.
  unsigned char index = picture.pixels[(picture.height - 1 - y) * picture.width + x];
  const unsigned char* c = &picture.palette[index * 3u];
  return {c[0], c[1], c[2], 255};
}

using PictureTest = ScratchTest;

TEST_F(PictureTest, PngAndBmpKeepTheirSizeAndColoursRowsBottomUp) {
  // Given from the top row down, unlike the rows of the picture read back. Six colours fit in the
  // palette, so each must come back exactly.
  const std::vector<Rgba> pixels = {{255, 0, 0, 255},   {0, 255, 0, 255}, {0, 0, 255, 255},
                                    {255, 255, 255, 255}, {0, 0, 0, 255},   {10, 20, 30, 255}};
  for (const char* format : {"png", "bmp"}) {
    SCOPED_TRACE(format);
    fs::path path = root / (std::string("logo.") + format);
    SavePicture(path, format, 3, 2, pixels, false);
    IndexedPicture picture = ReadIndexedPicture(path.string(), false);
    // The sizes are asserted before any pixel is read, because ColourAt indexes both vectors
    // without a check.
    ASSERT_EQ(picture.width, 3u);
    ASSERT_EQ(picture.height, 2u);
    ASSERT_EQ(picture.palette.size(), 768u);
    ASSERT_EQ(picture.pixels.size(), 6u);
    for (uint32_t y = 0; y < 2; ++y)
      for (uint32_t x = 0; x < 3; ++x) {
        Rgba want = pixels[y * 3 + x], got = ColourAt(picture, x, y);
        EXPECT_EQ(got.r, want.r) << x << "," << y;
        EXPECT_EQ(got.g, want.g) << x << "," << y;
        EXPECT_EQ(got.b, want.b) << x << "," << y;
      }
  }
}

TEST_F(PictureTest, IconIsScaledAndKeepsIndexZeroForTransparency) {
  std::vector<Rgba> pixels(64 * 64, Rgba{200, 100, 50, 255});
  // Both halves keep the same colour and differ in alpha alone, so only transparency can make
  // their indices differ, and scaling has no second colour to blend in.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 32; ++x) pixels[static_cast<size_t>(y * 64 + x)].a = 0;
  SavePicture(root / "icon.png", "png", 64, 64, pixels, true);
  IndexedPicture icon = ReadIndexedPicture((root / "icon.png").string(), true, 32);
  ASSERT_EQ(icon.width, 32u);
  ASSERT_EQ(icon.height, 32u);
  // At half the size, columns 0 to 15 are transparent. Index 0 of pixels is the left end of the
  // bottom row and index 31 its right end.
  EXPECT_EQ(icon.pixels[0], 0) << "the left half is transparent";
  EXPECT_NE(icon.pixels[31], 0) << "the right half is not";
  EXPECT_EQ(ColourAt(icon, 31, 0).r, 200);
}

TEST_F(PictureTest, ManyColoursAreDitheredIntoTheColourCube) {
  // All 1600 pixels differ in colour, far more than the 256 entries of a palette, so the reader
  // cannot keep them exactly.
  std::vector<Rgba> pixels;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) pixels.push_back({static_cast<unsigned char>(x * 6), static_cast<unsigned char>(y * 6),
                                                   static_cast<unsigned char>((x + y) * 3), 255});
  SavePicture(root / "many.png", "png", 40, 40, pixels, false);
  IndexedPicture picture = ReadIndexedPicture((root / "many.png").string(), false);
  ASSERT_EQ(picture.pixels.size(), 1600u);
  // Dithering spreads the error over neighbouring pixels, so a single pixel may be well off and
  // only the mean is compared. Red runs from 0 to 39 * 6, which gives 6 * 19.5 = 117.
  long red = 0;
  for (uint32_t y = 0; y < 40; ++y)
    for (uint32_t x = 0; x < 40; ++x) red += ColourAt(picture, x, y).r;
  // The dithered picture keeps the mean of the original (117) closely.
  EXPECT_NEAR(red / 1600.0, 117.0, 4.0);
}

TEST_F(PictureTest, FilesThatAreNoPictureAreRefused) {
  WriteFile(root / "logo.png", "not a picture at all");
  SavePicture(root / "logo.tiff", "tiff", 2, 2, std::vector<Rgba>(4, Rgba{1, 2, 3, 255}), false);
  // Three different reasons end in the same exception type: contents that do not match the suffix,
  // a genuine picture in a format that is not taken, and a file that does not exist.
  for (const char* name : {"logo.png", "logo.tiff", "missing.png"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(ReadIndexedPicture((root / name).string(), false), std::runtime_error);
  }
}

// The image library is loaded by name when a picture is read; on a system
// without it the distributor learns which library and package to install.
TEST(PictureLibraryLoad, AMissingLibraryIsNamedWithItsPackage) {
  const char* absent = "libtarven-absent-image-library.so.0";
  try {
    LoadPictureLibrary(absent);
    FAIL() << "loaded " << absent;
  } catch (const PictureLibraryMissing& e) {
    std::string message = e.what();
    EXPECT_NE(message.find(absent), std::string::npos) << message;
    EXPECT_NE(message.find(PictureLibraryPackage), std::string::npos) << message;
  }
  // A failed load under another name must not keep the real library from being used afterwards.
  EXPECT_NE(PictureLibrary().gdk_pixbuf_new_from_file, nullptr);
}

// Supplies a small set of built-in resources and installer files with pictures appended, so that
// the tests can see which of the two the installer's reading returns.
class BoundPictures : public ScratchTest {
 protected:
  // Returns the address of builtIn itself when no bound pictures are accepted, which the tests
  // check by comparing pointers. The file is closed before the result is used, so the resources
  // found must not depend on it staying open.
  const RESOURCES* Read(const std::string& bytes) {
    WriteFile(root / "setup.exe", bytes);
    FILE* file = fopen((root / "setup.exe").c_str(), "rb");
    const RESOURCES* found = ResourcesWithBoundPictures(&builtIn, file);
    fclose(file);
    return found;
  }

  // Pixel values count up from first, so a test can tell from a single pixel that the data is in
  // place: a 5 x 3 picture starting at 10 has 24 at index 14. The icon starts at 1, clear of the
  // transparent index 0.
  IndexedPicture Picture(uint32_t width, uint32_t height, unsigned char first) {
    IndexedPicture picture;
    picture.width = width, picture.height = height;
    picture.palette.assign(768, 7);
    for (uint32_t i = 0; i < width * height; ++i) picture.pixels.push_back(static_cast<unsigned char>(first + i));
    return picture;
  }

  std::string Bound() {
    IndexedPicture splash = Picture(5, 3, 10), icon = Picture(2, 2, 1);
    std::vector<unsigned char> bytes = BoundPicturesBytes(&splash, &icon);
    return "MZ stub and payload" + std::string(bytes.begin(), bytes.end());
  }

  const BYTE pixel = 0;
  // The splash has id 262 and the icon 261; the bitmap with id 300 has no bound counterpart and
  // must be passed on unchanged.
  const BITMAPRES ownSplash = {262, 1, 1, 8, &pixel, &pixel}, otherBitmap = {300, 1, 1, 8, &pixel, &pixel};
  const BITMAPRES* bitmaps[2] = {&ownSplash, &otherBitmap};
  const POINTERRES ownIcon = {261, 1, 1, &pixel, &pixel};
  const POINTERRES* pointers[1] = {&ownIcon};
  // Points at the arrays and entries above, which live in the fixture, so the set is valid only as
  // long as the test object.
  RESOURCES builtIn = {nullptr, 0, bitmaps, 2, pointers, 1};
};

TEST_F(BoundPictures, TakeThePlaceOfTheBuiltInOnes) {
  const RESOURCES* found = Read(Bound());
  ASSERT_NE(found, &builtIn);
  ASSERT_EQ(found->bitmapCount, 2u);
  const BITMAPRES* splash = found->bitmaps[0];
  EXPECT_EQ(splash->id, 262u);
  EXPECT_EQ(splash->cx, 5u);
  EXPECT_EQ(splash->cy, 3u);
  EXPECT_EQ(splash->pixels[14], 24);
  EXPECT_EQ(splash->palette[767], 7);
  // The same address is expected, not merely an equal bitmap.
  EXPECT_EQ(found->bitmaps[1], &otherBitmap);
  ASSERT_EQ(found->pointerCount, 1u);
  EXPECT_EQ(found->pointers[0]->cx, 2u);
  EXPECT_EQ(found->pointers[0]->pixels[3], 4);
}

TEST_F(BoundPictures, AnythingThatDoesNotAddUpLeavesTheBuiltInOnes) {
  std::string bound = Bound();
  // The last 21 bytes are the trailer: a length of 10 digits and the 11 characters of
  // "TARVEN-PICT". The splash's entry starts with "B262".
  size_t trailer = bound.size() - 21, head = bound.find("B262");
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Overwrites as many bytes as it is given, so the file keeps its size and everything else its
  // offset. Each case therefore spoils one thing only, such as the width that follows "B262 ".
  auto changed = [&](size_t at, const std::string& with) { return std::string(bound).replace(at, with.size(), with); };
  const Case cases[] = {
      {"no pictures", "MZ stub and payload"},
      {"another tag", changed(bound.size() - 4, "XXXX")},
      {"a length beyond the file", changed(trailer, "9999999999")},
      {"a length that is no number", changed(trailer, "00000x0000")},
      {"an entry of another kind", changed(head, "Q")},
      {"an entry wider than its bytes", changed(head, "B262 9")},
      {"an entry of no pixels", changed(head, "B262 0")},
      {"a file shorter than its trailer", "TARVEN-PICT"},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.bytes), &builtIn) << c.what;
}

}  // namespace
