// The display on a real X server (Xvfb), fed by a stand-in window system:
// windows appear where and as the snapshot says, clicks and typing become
// the window system's input calls, and blocked or disabled windows take none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/gui/guidisplay.h"
#include "platform/gui/guilayout.h"
#include "tests/gui/fakewindows.h"
#include "tests/gui/xserver.h"

namespace {

// ---- Handles of the scene -----------------------------------------------------------
enum : HWND {
  // Handles count up from each group's first value, and the expected strings below spell them as
  // numbers: NextButton is 104, PackageList 301, DriveList 401, Question 500. Inserting a handle
  // in the middle of a group shifts those after it and breaks these strings.
  Wizard = 100, ProgressBox, CancelButton, BackButton, NextButton, StatusLine, ProgressBar,
  Splash = 200, SplashPicture,
  Packages = 300, PackageList, PackagesOk,
  Drives = 400, DriveList,
  Question = 500,
  Destination = 600, DestinationEntry,
};

// A 40 x 12 splash in three bands, stored bottom-up: red, green, blue.
struct SplashPicturePixels {
  // Three bytes for each of 256 colours, in the order red, green, blue. All start black; the
  // constructor colours entries 1 to 3 only.
  std::vector<BYTE> palette = std::vector<BYTE>(256 * 3, 0);
  std::vector<BYTE> pixels = std::vector<BYTE>(40 * 12);
  // The two pointers are filled in by the constructor and lead into the vectors above. A copy of
  // this struct would still point into the vectors of the object it was copied from.
  BITMAPRES bitmap{262, 40, 12, 8, nullptr, nullptr};
  SplashPicturePixels() {
    palette[1 * 3 + 0] = 255;
    palette[2 * 3 + 1] = 255;
    palette[3 * 3 + 2] = 255;
    // One band is 40 * 4 = 160 bytes, four rows: bytes 0 to 159 get colour 1, 160 to 319 colour 2,
    // 320 to 479 colour 3.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<BYTE>(1 + i / (40 * 4));
    bitmap.palette = palette.data();
    bitmap.pixels = pixels.data();
  }
};
// Lives for the whole run, so scenes can carry bare pointers to its bitmap and palette and be
// copied freely.
const SplashPicturePixels SplashImage;

std::vector<PmWindowInfo> WizardWindows() {
  PmWindowInfo frame = FakeFrame(Wizard, 256, "Sample Installer", 208, 113, 309, 210, FS_DLGBORDER);
  PmWindowInfo back = FakeControl(frame, BackButton, PmKindButton, 259, "< Back", 224, 22, 38, 12);
  back.enabled = false;
  PmWindowInfo bar = FakeControl(frame, ProgressBar, PmKindSlider, 264, "", 18, 24, 150, 9);
  bar.shaftLength = 280;
  bar.arm = 140;
  PmWindowInfo next = FakeControl(frame, NextButton, PmKindButton, 260, "Next >", 262, 22, 38, 12);
  next.style |= BS_DEFAULT;
  return {frame,
          FakeControl(frame, ProgressBox, PmKindGroupBox, 257, "Progress", 13, 12, 159, 34, "9.WarpSans Bold"),
          FakeControl(frame, CancelButton, PmKindButton, 258, "Cancel", 178, 22, 38, 12),
          back,
          next,
          FakeControl(frame, StatusLine, PmKindText, 263, "Press Next to begin the installation...", 15, 54, 283, 8,
                      "9.WarpSans Bold"),
          bar};
}

// Where PlaceSplash puts a 40 x 12 splash over the wizard: centred, its top
// 45 pixels below the wizard's top.
std::vector<PmWindowInfo> SplashWindows() {
  // The size is given in dialog units, 20 x 6 for 40 x 12 pixels. The place follows in pixels,
  // because 705 and 589 are odd and a unit is two pixels.
  PmWindowInfo frame = FakeFrame(Splash, 271, "", 0, 0, 20, 6, FS_BORDER);
  frame.screenX = frame.x = 416 + (618 - 40) / 2;
  // The window system counts y upwards to a window's bottom edge: the wizard's bottom 226 plus its
  // height 420 is its top, 646; less 45 and the splash's own 12 that gives 589.
  frame.screenY = frame.y = 226 + 420 - 45 - 12;
  frame.z = 1;
  // The control is far larger than its frame, 343 x 61 units against 20 x 6. The tests expect a
  // window of 40 x 12 pixels, so the frame's size has to win.
  PmWindowInfo picture = FakeControl(frame, SplashPicture, PmKindBitmap, 262, "#262", 0, 0, 343, 61);
  picture.bitmap = &SplashImage.bitmap;
  return {frame, picture};
}

std::vector<PmWindowInfo> PackagesWindows() {
  PmWindowInfo frame = FakeFrame(Packages, 305, "Packages to Install", 16, 187, 301, 135, FS_DLGBORDER);
  PmWindowInfo list = FakeControl(frame, PackageList, PmKindList, 306, "", 9, 10, 224, 118);
  list.style |= LS_MULTIPLESEL;
  list.items = {"Base files", "Documentation", "Samples"};
  // One flag for each item. The first line starts selected, so that a click on it must take the
  // selection away and a click on the second must add one.
  list.selected = {true, false, false};
  list.cursor = 0;
  return {frame, list, FakeControl(frame, PackagesOk, PmKindButton, 313, "OK", 239, 113, 53, 12)};
}

std::vector<PmWindowInfo> DriveWindows() {
  PmWindowInfo frame = FakeFrame(Drives, 311, "Select Installation Drive", 320, 20, 200, 89, FS_DLGBORDER);
  PmWindowInfo list = FakeControl(frame, DriveList, PmKindList, 312, "", 9, 9, 128, 73);
  list.items = {"Drive C: 1000 bytes free.", "Drive D: 2000 bytes free."};
  list.selected = {false, false};
  return {frame, list};
}

std::vector<PmWindowInfo> DestinationWindows(const char* text) {
  PmWindowInfo frame = FakeFrame(Destination, 300, "Sample Installer", 35, 256, 198, 57, FS_DLGBORDER);
  PmWindowInfo entry = FakeControl(frame, DestinationEntry, PmKindEntry, 301, text, 12, 29, 174, 10);
  // The tests start from a text of four characters, which leaves room for two more.
  entry.limit = 6;
  return {frame, entry};
}

// Built by hand, without a place or size: the display lays the box out itself, so tests must ask
// the X server where it ended up.
PmWindowInfo QuestionBox() {
  PmWindowInfo box;
  box.hwnd = Question;
  box.parent = box.owner = HWND_DESKTOP;
  box.kind = PmKindMessageBox;
  box.text = "Do you wish to make WPS items on your desktop?";
  box.caption = "Sample Installer";
  box.mbStyle = 0x5034;
  // While this box is in a scene, the wizard's buttons must ignore clicks and its title bar must
  // lose its active colour.
  box.systemModal = true;
  box.z = 5;
  return box;
}

// The order of the parts is the stacking order the tests expect: windows of a later part lie over
// those of an earlier one.
std::vector<PmWindowInfo> Joined(std::initializer_list<std::vector<PmWindowInfo>> parts) {
  std::vector<PmWindowInfo> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The reference points into the vector passed in, so that vector must outlive it and must not grow
// meanwhile. A missing handle throws, which fails the test at once.
const PmWindowInfo& Find(const std::vector<PmWindowInfo>& windows, HWND hwnd) {
  for (const PmWindowInfo& w : windows)
    if (w.hwnd == hwnd) return w;
  throw std::runtime_error("no such window in the scene");
}

// Screen point of a control: dx, dy from its top left corner, or its centre.
void ClickControl(const PmWindowInfo& control, int dx = -1, int dy = -1) {
  // The snapshot counts y from the bottom of the desktop, X from the top. For Next, at 940, 270
  // and 76 x 24 pixels, the top is 768 - 294 = 474 and the centre is 978, 486.
  int left = control.screenX, top = PM_DESKTOP_CY - (control.screenY + control.cy);
  XServerClick(left + (dx < 0 ? control.cx / 2 : dx), top + (dy < 0 ? control.cy / 2 : dy));
}

// Buttons are numbered from 0: of a question's two, 0 is Yes and 1 is No. The rectangle is
// relative to the box, hence the box's own place is added.
void ClickBoxButton(HWND box, int count, int index) {
  XPlace place = XServerPlace(GuiWindowXid(box));
  GuiRect button = GuiMessageBoxButtonRect(place.w, place.h, count, index);
  XServerClick(place.x + button.x + button.w / 2, place.y + button.y + button.h / 2);
}

// The server and the display come up once, for the first test that needs
// them, and go when the whole run ends.
bool DisplayOpened = false;

bool ScreenUp() {
  // The static keeps the first outcome, a failure included, so later tests skip without trying
  // again. The display is opened only once the server runs, and DisplayOpened receives the result
  // of both.
  static const bool up = (DisplayOpened = XServerStart() && GuiDisplayOps()->Open(""));
  return up;
}

class ScreenEnvironment : public testing::Environment {
 public:
  void TearDown() override {
    // The display goes first, while the server it is connected to still runs.
    if (DisplayOpened) GuiDisplayOps()->Close(0);
    XServerStop();
  }
};
// Registered while statics are initialised, before the tests run. GoogleTest owns the object and
// deletes it.
testing::Environment* const Screen = testing::AddGlobalTestEnvironment(new ScreenEnvironment);

class GuiScreen : public testing::Test {
 protected:
  // A skip here also keeps the test's body from running. Otherwise the windows and inputs an
  // earlier test left behind are cleared, so each test starts from an empty screen.
  void SetUp() override {
    if (!ScreenUp()) GTEST_SKIP() << "no X server (Xvfb) to show windows on";
    FakeShowWindows({});
    FakeTakeInputs(0);
  }
};

TEST_F(GuiScreen, ShowsEveryTopWindowWhereTheSnapshotPutsIt) {
  std::vector<PmWindowInfo> scene = Joined({WizardWindows(), SplashWindows(), PackagesWindows()});
  scene.push_back(QuestionBox());
  FakeShowWindows(scene);
  struct Case {
    HWND hwnd;
    int x, y, w, h;
  } cases[] = {
      {Wizard, 416, 768 - 646, 618, 420},
      {Splash, 705, 768 - 601, 40, 12},
      {Packages, 32, 768 - 644, 602, 270},
  };
  // The expected y values are turned over from the snapshot: the packages dialog has its bottom at
  // 374 and is 270 high, so its top is 644 and X sees it at 768 - 644 = 124.
  for (const Case& c : cases) {
    XPlace place = XServerPlace(GuiWindowXid(c.hwnd));
    EXPECT_TRUE(place.viewable) << c.hwnd;
    EXPECT_EQ(place.x, c.x) << c.hwnd;
    EXPECT_EQ(place.y, c.y) << c.hwnd;
    EXPECT_EQ(place.w, c.w) << c.hwnd;
    EXPECT_EQ(place.h, c.h) << c.hwnd;
  }
  // The snapshot gives the box no place, so the test only asks that it is visible and within the
  // screen's width.
  XPlace box = XServerPlace(GuiWindowXid(Question));
  EXPECT_TRUE(box.viewable);
  EXPECT_GE(box.x, 0);
  EXPECT_LE(box.x + box.w, 1024);
  // Windows the snapshot no longer holds go away.
  FakeShowWindows(WizardWindows());
  EXPECT_EQ(GuiWindowXid(Splash), 0u);
  EXPECT_EQ(GuiWindowXid(Question), 0u);
  EXPECT_TRUE(XServerPlace(GuiWindowXid(Wizard)).viewable);
}

TEST_F(GuiScreen, StacksWindowsInTheSnapshotsOrder) {
  FakeShowWindows(Joined({WizardWindows(), SplashWindows()}));
  EXPECT_GT(XServerStackPosition(GuiWindowXid(Splash)), XServerStackPosition(GuiWindowXid(Wizard)));
  // Both windows are already up from the first scene, so this passes only if existing windows are
  // restacked, not merely created in order.
  FakeShowWindows(Joined({SplashWindows(), WizardWindows()}));
  EXPECT_GT(XServerStackPosition(GuiWindowXid(Wizard)), XServerStackPosition(GuiWindowXid(Splash)));
}

TEST_F(GuiScreen, DrawsTheSplashUprightInItsThinBorder) {
  FakeShowWindows(Joined({WizardWindows(), SplashWindows()}));
  XPlace splash = XServerPlace(GuiWindowXid(Splash));
  // The last rows of the bottom-up data are the top of the picture.
  EXPECT_EQ(XServerPixel(splash.x + 20, splash.y + 2), 0x0000FFul);
  EXPECT_EQ(XServerPixel(splash.x + 20, splash.y + 6), 0x00FF00ul);
  EXPECT_EQ(XServerPixel(splash.x + 20, splash.y + 10), 0xFF0000ul);
  EXPECT_EQ(XServerPixel(splash.x, splash.y + 6), 0x000000ul);
  // Without a title bar of its own it gets none from a window manager either.
  EXPECT_TRUE(splash.unmanaged);
  EXPECT_FALSE(XServerPlace(GuiWindowXid(Wizard)).unmanaged);
}

TEST_F(GuiScreen, DrawsTheTitleBarWithItsIconAndGreysItWhileBlocked) {
  // A 4 x 4 icon in blue, with a transparent corner.
  std::vector<BYTE> iconPixels(16, 3);
  // Colour 0 marks the transparent pixel; the other fifteen use colour 3 of the splash's palette,
  // which is blue.
  iconPixels[0] = 0;
  POINTERRES icon = {261, 4, 4, SplashImage.palette.data(), iconPixels.data()};
  std::vector<PmWindowInfo> scene = WizardWindows();
  scene[0].icon = &icon;
  FakeShowWindows(scene);
  XPlace wizard = XServerPlace(GuiWindowXid(Wizard));
  const unsigned long titleBar = 0x000080ul;
  EXPECT_EQ(XServerPixel(wizard.x + 300, wizard.y + 4), titleBar);
  EXPECT_EQ(XServerPixel(wizard.x + 8, wizard.y + 5), 0x0000FFul);  // the icon, at the left
  scene.push_back(QuestionBox());
  FakeShowWindows(scene);
  // Only a change is asked for, not a particular grey. The wizard has not moved, so the place read
  // before still holds.
  EXPECT_NE(XServerPixel(wizard.x + 300, wizard.y + 4), titleBar);
}

TEST_F(GuiScreen, ALongTitleKeepsItsBeginningAndEndsInsideItsBar) {
  std::vector<PmWindowInfo> scene = DestinationWindows("C:\\X");
  scene[0].text = "Sample Installer for a product whose name runs on and on, far past the end of its bar";
  FakeShowWindows(scene);
  XPlace dialog = XServerPlace(GuiWindowXid(Destination));
  const unsigned long titleBar = 0x000080ul;
  // The text is set from the left and cut with dots short of the bar's end,
  // not centred and cut at both ends.
  auto textPixels = [&](int fromX, int toX) {
    // Counts the pixels in ten rows of the title bar that are not its background. The columns run
    // from fromX up to, but not including, toX.
    int count = 0;
    for (int x = dialog.x + fromX; x < dialog.x + toX; ++x)
      for (int y = dialog.y + 3; y < dialog.y + 13; ++y) count += XServerPixel(x, y) != titleBar;
    return count;
  };
  EXPECT_GT(textPixels(4, 12), 0) << "the first letter";
  EXPECT_EQ(textPixels(dialog.w - 6, dialog.w - 2), 0) << "the bar's last pixels";
}

TEST_F(GuiScreen, FillsTheProgressShaftUpToTheArm) {
  std::vector<PmWindowInfo> scene = WizardWindows();
  FakeShowWindows(scene);
  const PmWindowInfo& bar = Find(scene, ProgressBar);
  // The shaft is centred in its control: (300 - 280) / 2 = 10 pixels in from the left.
  int left = bar.screenX + (bar.cx - 280) / 2, middle = PM_DESKTOP_CY - (bar.screenY + bar.cy / 2);
  unsigned long filled = XServerPixel(left + 100, middle);
  // The exact shade is left open; more blue than red is enough. With the arm at 140, pixel 100 is
  // filled and pixel 200 is still white.
  EXPECT_GT(filled & 0xFF, (filled >> 16) & 0xFF) << std::hex << filled;  // blue
  EXPECT_EQ(XServerPixel(left + 200, middle), 0xFFFFFFul);
  scene[6].arm = 280;
  FakeShowWindows(scene);
  EXPECT_EQ(XServerPixel(left + 200, middle), filled);
}

// Each input ends in one semicolon, as in "press 104 0 0; ", and callers count these to learn how
// many inputs to expect.
std::string Describe(const std::vector<FakeInput>& inputs) {
  std::string text;
  for (const FakeInput& i : inputs)
    text += i.call + " " + std::to_string(i.hwnd) + " " + std::to_string(i.value) + " " + std::to_string(i.on) +
            (i.text.empty() ? "" : " " + i.text) + "; ";
  return text;
}

TEST_F(GuiScreen, TurnsClicksIntoInputForTheirWindow) {
  std::vector<PmWindowInfo> wizard = WizardWindows(), packages = PackagesWindows(), drives = DriveWindows();
  std::vector<PmWindowInfo> withQuestion = wizard;
  withQuestion.push_back(QuestionBox());
  const PmWindowInfo &list = Find(packages, PackageList), &driveList = Find(drives, DriveList);
  struct Case {
    const char* what;
    std::vector<PmWindowInfo> scene;
    std::function<void()> click;
    // Order counts: the cursor call must come before the select call. The last number of a select
    // is the new state, so the package line that was selected reports 0 and the other one 1.
    std::string expected;
  } cases[] = {
      {"a push button", wizard, [&] { ClickControl(Find(wizard, NextButton)); }, "press 104 0 0; "},
      {"a disabled button", wizard, [&] { ClickControl(Find(wizard, BackButton)); }, ""},
      {"a static text", wizard, [&] { ClickControl(Find(wizard, StatusLine)); }, ""},
      {"a selected line of a multiple-selection list", packages, [&] { ClickControl(list, 40, 8); },
       "cursor 301 0 0; select 301 0 0; "},
      {"another line of it", packages, [&] { ClickControl(list, 40, 23); }, "cursor 301 1 0; select 301 1 1; "},
      {"below the last line", packages, [&] { ClickControl(list, 40, list.cy - 10); }, ""},
      {"a line of a single-selection list", drives, [&] { ClickControl(driveList, 40, 8); },
       "cursor 401 0 0; select 401 0 1; "},
      {"Yes of a question", withQuestion, [&] { ClickBoxButton(Question, 2, 0); }, "answer 500 6 0; "},
      {"No of a question", withQuestion, [&] { ClickBoxButton(Question, 2, 1); }, "answer 500 7 0; "},
      {"a button while a system-modal box is up", withQuestion, [&] { ClickControl(Find(wizard, NextButton)); }, ""},
  };
  for (const Case& c : cases) {
    // Taking all windows down first makes the display build them anew, so no focus or selection
    // carries over from the case before.
    FakeShowWindows({});
    FakeShowWindows(c.scene);
    FakeTakeInputs(0);
    c.click();
    size_t wanted = static_cast<size_t>(std::count(c.expected.begin(), c.expected.end(), ';'));
    EXPECT_EQ(Describe(FakeTakeInputs(wanted)), c.expected) << c.what;
  }
}

TEST_F(GuiScreen, EnterPressesTheDefaultButtonAndEscIsTheWindowSystems) {
  // A prompt with a default button beside an ordinary one.
  PmWindowInfo frame = FakeFrame(Destination, 269, "Sample Installer", 182, 151, 178, 62, FS_DLGBORDER);
  PmWindowInfo yes = FakeControl(frame, 601, PmKindButton, 265, "Yes", 5, 5, 38, 12);
  yes.style |= BS_DEFAULT;
  std::vector<PmWindowInfo> prompt = {frame, yes, FakeControl(frame, 602, PmKindButton, 266, "No", 49, 5, 38, 12)};
  std::vector<PmWindowInfo> question = {QuestionBox()};
  struct Case {
    const char* what;
    std::vector<PmWindowInfo> scene;
    const char* key;
    std::string expected;
  } cases[] = {
      {"a dialog", prompt, "Return", "press 601 0 0; "},
      {"a message box", question, "Return", "answer 500 6 0; "},
      {"Esc in a dialog", prompt, "Escape", "escape 600 0 0; "},
      {"Esc in a message box", question, "Escape", "escape 500 0 0; "},
  };
  for (const Case& c : cases) {
    FakeShowWindows({});
    FakeShowWindows(c.scene);
    // Without a window manager the keyboard goes to the window under the pointer.
    XPlace place = XServerPlace(GuiWindowXid(c.scene[0].hwnd));
    XServerRun("xdotool mousemove " + std::to_string(place.x + place.w / 2) + " " + std::to_string(place.y + 30) +
               " key " + c.key);
    EXPECT_EQ(Describe(FakeTakeInputs(1)), c.expected) << c.what;
  }
}

PmWindowInfo& Control(std::vector<PmWindowInfo>& windows, HWND hwnd) {
  return const_cast<PmWindowInfo&>(Find(windows, hwnd));
}

// While the focused button is disabled the focus goes to the default button
// where that takes keys, and otherwise waits: Enter or Space typed ahead
// while files are copied presses no other button (Cancel would stop the
// copy), and Tab goes on to one.
TEST_F(GuiScreen, AFocusedButtonThatIsDisabledPassesItsKeysToNoOther) {
  std::vector<PmWindowInfo> firstPage = WizardWindows();
  Control(firstPage, BackButton).focus = true;
  std::vector<PmWindowInfo> ready = WizardWindows();
  Control(ready, NextButton).focus = true;
  Control(ready, BackButton).enabled = true;
  std::vector<PmWindowInfo> copying = ready;
  Control(copying, NextButton).enabled = false;
  Control(copying, BackButton).enabled = false;
  struct Case {
    const char* what;
    std::vector<std::vector<PmWindowInfo>> scenes;  // shown one after the other
    const char* keys;
    std::string expected;
  } cases[] = {
      {"the first page after Back: the default button", {firstPage}, "Return", "press 104 0 0; "},
      {"copying: Enter and Space press nothing", {ready, copying}, "Return space Escape", "escape 100 0 0; "},
      {"copying: Tab reaches Cancel", {ready, copying}, "Tab Return", "press 102 0 0; "},
  };
  for (const Case& c : cases) {
    FakeShowWindows({});
    for (const auto& scene : c.scenes) FakeShowWindows(scene);
    FakeTakeInputs(0);
    XServerRun(std::string("xdotool mousemove 1 1 key ") + c.keys);
    EXPECT_EQ(Describe(FakeTakeInputs(1)), c.expected) << c.what;
  }
}

// Without a window manager nothing gives a new window the keyboard unless
// the display does: keys go to the window shown last that takes input,
// wherever the pointer stands.
TEST_F(GuiScreen, TheWindowShownLastTakesTheKeyboard) {
  std::vector<PmWindowInfo> wizard = WizardWindows();
  std::vector<PmWindowInfo> withSplash = Joined({wizard, SplashWindows()});
  std::vector<PmWindowInfo> withQuestion = Joined({withSplash, {QuestionBox()}});
  struct Case {
    const char* what;
    std::vector<PmWindowInfo> scene;
    const char* keys;
    std::string expected;
  } cases[] = {
      {"the wizard, with the splash over it", withSplash, "Tab Return", "press 104 0 0; "},  // Cancel, then Next
      {"a question over both", withQuestion, "Tab Return", "answer 500 7 0; "},             // Yes, then No
      {"the wizard again once the question is gone, on Next still", withSplash, "Return", "press 104 0 0; "},
  };
  for (const Case& c : cases) {
    // Unlike the loops above, this one does not empty the screen between cases: the third relies
    // on the wizard keeping the focus on Next that the first case gave it.
    FakeShowWindows(c.scene);
    FakeTakeInputs(0);
    // The pointer is parked in the screen's corner, away from the wizard, so that its position
    // cannot be what brings the keys there.
    XServerRun(std::string("xdotool mousemove 1 1 key ") + c.keys);
    EXPECT_EQ(Describe(FakeTakeInputs(1)), c.expected) << c.what;
  }
}

// Keys typed faster than the display redraws are each decided on the list
// as the keys before them left it: a Space straight after Down marks the
// line Down went to, and a second Space unmarks it again.
TEST_F(GuiScreen, KeysTypedAheadInAListFollowTheKeysBefore) {
  FakeShowWindows({});
  FakeShowWindows(PackagesWindows());
  FakeTakeInputs(0);
  XServerRun("xdotool mousemove 1 1 key --delay 0 Down space space Down space");
  EXPECT_EQ(Describe(FakeTakeInputs(5)), "cursor 301 1 0; select 301 1 1; select 301 1 0; cursor 301 2 0; select 301 2 1; ");
}

TEST_F(GuiScreen, TypingReplacesTheEntryTextWithinItsLimit) {
  std::vector<PmWindowInfo> scene = DestinationWindows("C:\\X");
  FakeShowWindows(scene);
  // The click lands in the middle of a field 348 pixels wide, beyond the end of the short text, so
  // what is typed is added at the end.
  ClickControl(Find(scene, DestinationEntry));
  XServerRun("xdotool type --delay 30 abcd");
  // Four letters are typed but only two fit, so two inputs are expected. Each carries the whole
  // text of the field, not the single letter.
  std::vector<FakeInput> typed = FakeTakeInputs(2);
  ASSERT_FALSE(typed.empty());
  EXPECT_EQ(typed.back().text, "C:\\Xab");  // the limit is 6 characters
  for (const FakeInput& input : typed) EXPECT_EQ(input.call, "text");
  // A text the program sets replaces what the field shows.
  scene = DestinationWindows("D:\\");
  // The handle is the same as before, so the field still held the typed text; a result that begins
  // with D: shows it was replaced.
  FakeShowWindows(scene);
  ClickControl(Find(scene, DestinationEntry));
  XServerRun("xdotool type --delay 30 z");
  std::vector<FakeInput> more = FakeTakeInputs(1);
  ASSERT_FALSE(more.empty());
  EXPECT_EQ(more.back().text, "D:\\z");
}

TEST_F(GuiScreen, SavesAScreenshotOfTheWizardWithItsSplash) {
  if (XServerRun("command -v import >/dev/null && command -v identify >/dev/null") != 0)
    GTEST_SKIP() << "no imagemagick to take the picture";
  // The template's place lets the wizard hang 10 pixels over the right edge
  // of a 1024 pixel screen; moved left, all of it is on the picture.
  std::vector<PmWindowInfo> scene = Joined({WizardWindows(), SplashWindows()});
  // The wizard spans 416 to 1034 on a screen 1024 wide; moved, it spans 316 to 934.
  for (PmWindowInfo& window : scene) window.screenX -= 100;
  // Only top windows have x in screen coordinates. A control's x is relative to its dialog and
  // must stay, or it would move twice.
  for (PmWindowInfo& window : scene)
    if (window.parent == HWND_DESKTOP) window.x -= 100;
  FakeShowWindows(scene);
  XPlace wizard = XServerPlace(GuiWindowXid(Wizard));
  std::string file = std::string(ARTIFACT_DIR) + "/wizard-with-splash.png";
  // Width, height and offset as ImageMagick takes them, here 618x420+316+122.
  std::string crop = std::to_string(wizard.w) + "x" + std::to_string(wizard.h) + "+" + std::to_string(wizard.x) +
                     "+" + std::to_string(wizard.y);
  ASSERT_EQ(XServerRun("mkdir -p " ARTIFACT_DIR " && import -window root -crop " + crop + " +repage " + file), 0);
  // XServerRun hands back only an exit status, so the size travels through a file. The format adds
  // no line end, and the comparison below can be exact.
  std::string size = file + ".size";
  ASSERT_EQ(XServerRun("identify -format %wx%h " + file + " > " + size), 0);
  FILE* in = std::fopen(size.c_str(), "r");
  ASSERT_NE(in, nullptr);
  char text[32] = "";
  ASSERT_NE(std::fgets(text, sizeof text, in), nullptr);
  std::fclose(in);
  // 309 x 210 dialog units of the template.
  EXPECT_STREQ(text, "618x420");
}

TEST(GuiProbe, AnswersWhetherAnXServerCanBeReached) {
  if (!ScreenUp()) GTEST_SKIP() << "no X server (Xvfb)";
  // Copied into a string because the setenv calls below may overwrite what getenv points to. The
  // first case borrows this string's characters, so it must outlive the loop.
  std::string reachable = std::getenv("DISPLAY");
  struct Case {
    const char* display;
    int expected;
  } cases[] = {{reachable.c_str(), 1}, {"", 0}, {":987", 0}, {nullptr, 0}};
  for (const Case& c : cases) {
    // A null display stands for an unset variable, which is tried apart from an empty one.
    if (c.display)
      setenv("DISPLAY", c.display, 1);
    else
      unsetenv("DISPLAY");
    // The display is already open at this point, yet the answer must follow the variable: 0 for
    // :987 in spite of the working connection.
    EXPECT_EQ(GuiDisplayOps()->Probe(), c.expected) << (c.display ? c.display : "unset");
  }
  // Put back for tests and commands that run later and still need to find the server.
  setenv("DISPLAY", reachable.c_str(), 1);
}

}  // namespace
