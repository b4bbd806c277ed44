// The resources bound into the program: every template the installer runs
// is there, with the controls its procedures address, and the pictures have
// the sizes the settings and the window system expect.
#include <gtest/gtest.h>

#include <set>

#include "platform/pm.h"
#include "wizard/ids.h"

extern const RESOURCES ProgramResources;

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

}  // namespace
