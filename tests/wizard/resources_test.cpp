// The resources bound into the program: every template the installer runs
// is there, with the controls its procedures address, and the pictures have
// the sizes the settings and the window system expect.
#include <gtest/gtest.h>

#include <set>

#include "platform/pm.h"
#include "wizard/ids.h"
#include "wizard/resources.h"

namespace {

const DLGTEMPLATE* Template(ULONG id) {
  for (ULONG i = 0; i < ProgramResources.dialogCount; ++i)
    if (ProgramResources.dialogs[i]->id == id) return ProgramResources.dialogs[i];
  return nullptr;
}

TEST(Resources, EveryDialogHasTheControlsItsProcedureAddresses) {
  const std::pair<ULONG, std::set<ULONG>> dialogs[] = {
      {DlgWizard, {IdCancel, IdBack, IdNext, IdStatus, IdProgressBar}},
      {DlgOverwrite, {IdPromptYes, IdPromptNo, IdPromptAll, IdPromptCancel, IdPromptText}},
      {DlgSplash, {IdSplashPicture}},
      {DlgDestination, {IdDestinationEntry, IdDestinationOk, IdDestinationCancel}},
      {DlgPackages, {IdPackageList, IdListOk, IdSelectAll, IdDeselectAll, IdListCancel}},
      {DlgDrive, {IdDriveList, IdListOk, IdListCancel}},
  };
  for (const auto& [id, controls] : dialogs) {
    const DLGTEMPLATE* dialog = Template(id);
    ASSERT_NE(dialog, nullptr) << id;
    std::set<ULONG> present;
    for (ULONG i = 0; i < dialog->itemCount; ++i) EXPECT_TRUE(present.insert(dialog->items[i].id).second) << id;
    for (ULONG control : controls) EXPECT_TRUE(present.count(control)) << id << " lacks " << control;
  }
}

TEST(Resources, SplashBitmapAndIconHaveTheirSizes) {
  PaintSplashBitmap();
  ASSERT_EQ(ProgramResources.bitmapCount, 1u);
  const BITMAPRES* splash = ProgramResources.bitmaps[0];
  EXPECT_EQ(splash->id, 262u);
  EXPECT_EQ(splash->cx, 525u);
  EXPECT_EQ(splash->cy, 127u);
  EXPECT_EQ(splash->bitsPerPixel, 8u);
  // The word is drawn: both the gradient and the letter colour occur.
  std::set<BYTE> colours(splash->pixels, splash->pixels + splash->cx * splash->cy);
  EXPECT_TRUE(colours.count(255));
  EXPECT_GT(colours.size(), 100u);

  ASSERT_EQ(ProgramResources.pointerCount, 1u);
  const POINTERRES* icon = ProgramResources.pointers[0];
  EXPECT_EQ(icon->id, 261u);
  EXPECT_EQ(icon->cx, 32u);
  EXPECT_EQ(icon->cy, 32u);
}

// The splash pixel by pixel, as it is meant to look: a gradient across, the
// word's shadow three pixels right of and below it, the word above both.
// The program paints it block by block; the two must agree everywhere.
TEST(Resources, SplashIsTheGradientWithTheShadowedWord) {
  const char* word[6][7] = {
      {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "},
      {"     ", "     ", " ### ", "    #", " ####", "#   #", " ####"},
      {"     ", "     ", "# ## ", "##  #", "#    ", "#    ", "#    "},
      {"     ", "     ", "#   #", "#   #", "#   #", " # # ", "  #  "},
      {"     ", "     ", " ### ", "#   #", "#####", "#    ", " ### "},
      {"     ", "     ", "# ## ", "##  #", "#   #", "#   #", "#   #"},
  };
  const int width = 525, height = 127, block = 11, left = 70, top = 25;
  auto inWord = [&](int x, int y) {
    int gx = x - left, gy = y - top;
    if (gx < 0 || gy < 0 || gx >= 6 * 6 * block - block || gy >= 7 * block) return false;
    int column = gx % (6 * block) / block;
    return column < 5 && word[gx / (6 * block)][gy / block][column] == '#';
  };
  PaintSplashBitmap();
  const BYTE* pixels = SplashBitmap.pixels;
  int wrong = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int want = inWord(x, y) ? 255 : inWord(x - 3, y - 3) ? 254 : x * 253 / (width - 1);
      int row = height - 1 - y;  // stored bottom-up
      if (pixels[row * width + x] != want && wrong++ < 5)
        ADD_FAILURE() << "pixel " << x << "," << y << " is " << int(pixels[row * width + x]) << ", not " << want;
    }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
