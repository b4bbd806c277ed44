// The screen in words for a script's messages, and which window waits for
// input.
#include <gtest/gtest.h>

#include "platform/display/screentext.h"

namespace {

PmWindowInfo Top(PmKind kind, ULONG dialog, const char* text, bool enabled = true) {
  PmWindowInfo w;
  w.kind = kind;
  w.dialogId = dialog;
  w.parent = HWND_DESKTOP;
  w.text = text;
  w.enabled = enabled;
  return w;
}

// Controls of different windows get the same parent value here, so a control's place in the list,
// after its top-level window, is what ties the two together.
PmWindowInfo Control(PmKind kind, const char* text, bool enabled = true) {
  PmWindowInfo c;
  c.kind = kind;
  c.parent = 1;
  c.text = text;
  c.enabled = enabled;
  return c;
}

using Windows = std::vector<PmWindowInfo>;

// The wizard with its status line and its buttons (enabled or not), and the
// splash over it.
Windows WizardAndSplash(bool buttons) {
  // The tests count on these indices: the wizard is 0 with its controls at 1 to 3, the splash is 4
  // with its bitmap at 5, so a window appended next is 6.
  return {Top(PmKindFrame, 256, "Sample Installer"),
          Control(PmKindGroupBox, "Progress"),
          Control(PmKindButton, "Cancel", buttons),
          Control(PmKindText, "Press Next to begin the installation..."),
          Top(PmKindFrame, 271, ""),
          Control(PmKindBitmap, "")};
}

TEST(ScreenText, NamesEveryOpenWindowWithItsIdAndTexts) {
  Windows w = WizardAndSplash(true);
  w.push_back(Top(PmKindMessageBox, 0, "Do you wish to make\nWPS items?"));
  // The group box and the button are left out and the static text is quoted. The splash has no
  // text, so its number stands alone, and a line break comes out as a backslash and an n.
  EXPECT_EQ(PmDescribeScreen(w),
            "dialog 256 \"Sample Installer\" (\"Press Next to begin the installation...\"), dialog 271, "
            "message box \"Do you wish to make\\nWPS items?\"");
  EXPECT_EQ(PmDescribeScreen({}), "");
}

TEST(ScreenText, TheWindowThatWaitsForInputIsNeverOneThatTakesNone) {
  struct Case {
    const char* what;
    Windows windows;
    int waiting;
  };
  Windows withDialog = WizardAndSplash(false);
  withDialog.push_back(Top(PmKindFrame, 305, "Packages to Install"));
  withDialog.push_back(Control(PmKindList, ""));
  Windows withBox = WizardAndSplash(true);
  withBox.push_back(Top(PmKindMessageBox, 0, "Sure?"));
  Windows disabledDialog = WizardAndSplash(true);
  disabledDialog[0].enabled = false;
  // waiting is an index into windows, or -1 for none. The splash is passed over because its bitmap
  // takes no input; a disabled frame does not count even though its Cancel is enabled.
  const Case cases[] = {
      {"the wizard under the splash", WizardAndSplash(true), 0},
      {"a dialog over the wizard", withDialog, 6},
      {"a message box", withBox, 6},
      {"nothing takes input", WizardAndSplash(false), -1},
      {"a disabled dialog", disabledDialog, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(PmWaitingWindow(c.windows), c.waiting) << c.what;
}

}  // namespace
