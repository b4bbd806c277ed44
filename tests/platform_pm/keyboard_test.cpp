// The keyboard a template names: the first focus, and what Esc does in a
// dialog and in a message box, which every display leaves to the window
// system.
#include <atomic>
#include <thread>

#include "pmtest.h"

namespace {

using KeyboardTest = PmTest;

TEST_F(KeyboardTest, ADialogOpensOnTheControlItsTemplateNames) {
  DialogOnThread keys(DlgKeys, nullptr);
  EXPECT_TRUE(InfoOf(keys.Control(IdKeysList)).focus) << "named by the template";
  EXPECT_FALSE(InfoOf(keys.Control(IdKeysBack)).focus);
  DialogOnThread plain(DlgSmall, nullptr);
  EXPECT_TRUE(InfoOf(plain.Control(IdSmallButton)).focus) << "else the first tab stop";
}

TEST_F(KeyboardTest, EscPressesTheNamedButtonWhileTheDefaultButtonIsEnabled) {
  std::atomic<ULONG> command{0};
  DialogOnThread d(DlgKeys, [&](HWND, ULONG msg, MPARAM mp1, MPARAM, MRESULT*) {
    if (msg == WM_COMMAND) command = SHORT1FROMMP(mp1);
    // Returning true keeps WM_COMMAND from WinDefDlgProc, which would dismiss the dialog; the
    // later presses of Esc need it still open.
    return msg == WM_COMMAND;
  });
  EXPECT_EQ(PmInputEscape(d.Window()), 1);
  ASSERT_TRUE(WaitFor([&] { return command.load() == IdKeysBack; }));

  // A dialog whose default button is off is at work: Esc waits.
  WinEnableWindow(d.Control(IdKeysGo), FALSE);
  EXPECT_EQ(PmInputEscape(d.Window()), 0);
  // Go is turned on again before Back is turned off, so that the refusal below can come from Back
  // alone.
  WinEnableWindow(d.Control(IdKeysGo), TRUE);
  WinEnableWindow(d.Control(IdKeysBack), FALSE);
  EXPECT_EQ(PmInputEscape(d.Window()), 0) << "the named button itself is off";
}

TEST_F(KeyboardTest, EscClosesADialogThatNamesNoButtonWhenItHasABorder) {
  DialogOnThread borderless(DlgSmall, nullptr);
  EXPECT_EQ(PmInputEscape(borderless.Window()), 0) << "as the splash";
  DialogOnThread d(DlgControls, nullptr);
  EXPECT_EQ(PmInputEscape(d.Window()), 1);
  EXPECT_EQ(d.Join(), static_cast<ULONG>(DID_CANCEL)) << "WM_CLOSE left to WinDefDlgProc";
}

TEST_F(KeyboardTest, EscGivesAMessageBoxItsLastAnswer) {
  struct Case {
    ULONG style;
    ULONG answer;
  };
  // The expected answer is the last button the style puts in the box: No of Yes and No, Cancel of
  // OK and Cancel, and OK where it stands alone.
  const Case cases[] = {
      {MB_YESNO | MB_INFORMATION | MB_SYSTEMMODAL | MB_MOVEABLE, MBID_NO},
      {MB_OKCANCEL, MBID_CANCEL},
      {MB_OK | MB_ERROR | MB_SYSTEMMODAL, MBID_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    std::atomic<ULONG> answer{0};
    // WinMessageBox does not return until the box is answered, so it runs on a thread of its own.
    // The lambda holds answer and c by reference; the join below keeps both alive until the thread
    // has finished with them.
    std::thread box = WindowThread([&] { answer = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Sure?", "Test", 0, c.style); });
    ASSERT_TRUE(WaitFor([] { return ShownMessageBox() != 0; }));
    EXPECT_EQ(PmInputEscape(ShownMessageBox()), 1);
    box.join();
    EXPECT_EQ(answer.load(), c.answer);
  }
}

}  // namespace
