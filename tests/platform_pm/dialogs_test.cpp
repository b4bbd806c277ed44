// Dialogs from templates: creation, WM_INITDLG, geometry, positions and
// z-order, titles, icons, closing.
#include <atomic>

#include "pmtest.h"

namespace {

using DialogsTest = PmTest;

// The template ids of the dialogs shown, bottom first.
std::vector<ULONG> FrameOrder() {
  // The dialogs' own threads may be changing this list, so each call takes a fresh one. Controls
  // and message boxes are listed along with the dialogs, so only the frames are kept, in the order
  // the list has them.
  std::vector<PmWindowInfo> windows;
  PmQueryWindows(&windows);
  std::vector<ULONG> ids;
  for (const PmWindowInfo& w : windows)
    if (w.kind == PmKindFrame) ids.push_back(w.dialogId);
  return ids;
}

TEST_F(DialogsTest, ATemplateThatCannotBeMadeGivesDidError) {
  // No test dialog in pmtest.h has the id 999. 300 stands for a template that names a class the
  // window system lacks, so the two cases fail at different points.
  for (ULONG id : {999u, static_cast<ULONG>(DlgUnknownClass)}) {
    SCOPED_TRACE(id);
    bool initialised = false;
    EXPECT_EQ(RunDialog(id, [&](HWND, ULONG msg, MPARAM, MPARAM, MRESULT*) {
      // Or-ing keeps the flag set once any message was WM_INITDLG, whatever messages follow it.
      initialised |= msg == WM_INITDLG;
      return false;
    }), static_cast<ULONG>(DID_ERROR));
    EXPECT_FALSE(initialised);
  }
  std::vector<PmWindowInfo> windows;
  EXPECT_EQ(PmQueryWindows(&windows), 0);
}

TEST_F(DialogsTest, InitDlgComesBeforeTheDialogIsShown) {
  // Both flags start as true so that the checks for false at the end also fail if WM_INITDLG never
  // reaches the handler.
  bool visibleAtInit = true, listedAtInit = true;
  HWND focusAtInit = 0, firstTabStop = 0;
  ULONG result = RunDialog(DlgControls, [&](HWND h, ULONG msg, MPARAM mp1, MPARAM, MRESULT*) {
    if (msg == WM_INITDLG) {
      visibleAtInit = WinIsWindowVisible(h);
      listedAtInit = ShownDialog(DlgControls) != 0;
      // In WM_INITDLG mp1 holds the window that is to get the focus, here expected to be the OK
      // button.
      focusAtInit = HWNDFROMMP(mp1);
      firstTabStop = WinWindowFromID(h, IdOk);
      // A posted message waits in the queue until the dialog's loop fetches it, which is after
      // WM_INITDLG has returned. The WM_USER branch can therefore check the shown state and then
      // end the dialog with 5.
      WinPostMsg(h, WM_USER, MPVOID, MPVOID);
    }
    if (msg == WM_USER) {
      EXPECT_TRUE(WinIsWindowVisible(h));
      EXPECT_EQ(ShownDialog(DlgControls), h);
      WinDismissDlg(h, 5);
    }
    return false;
  });
  EXPECT_EQ(result, 5u);
  EXPECT_FALSE(visibleAtInit);
  EXPECT_FALSE(listedAtInit);
  EXPECT_EQ(focusAtInit, firstTabStop);
}

TEST_F(DialogsTest, ADialogDismissedInInitDlgIsNeverShownAndGivesItsResult) {
  // The watcher polls from a second thread while this one is held inside RunDialog. A single
  // sighting latches everShown, and done ends the loop once the dialog is over.
  std::atomic<bool> everShown{false};
  std::atomic<bool> done{false};
  std::thread watcher([&] {
    while (!done) everShown = everShown || ShownDialog(DlgSmall) != 0;
  });
  EXPECT_EQ(RunDialog(DlgSmall, [](HWND h, ULONG msg, MPARAM, MPARAM, MRESULT*) {
    // The dismissal comes before the dialog has been shown, and its value 9 must still come back
    // from RunDialog.
    if (msg == WM_INITDLG) WinDismissDlg(h, 9);
    return false;
  }), 9u);
  done = true;
  watcher.join();
  EXPECT_FALSE(everShown);
}

TEST_F(DialogsTest, DialogUnitsAreTwoPixelsAndControlsSitInTheirDialog) {
  DialogOnThread d(DlgControls, nullptr);
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(d.Window(), &swp));
  // The template puts the dialog at (10, 20) with 200 x 100 units. At two pixels a unit that gives
  // (20, 40) and 400 x 200.
  EXPECT_EQ(swp.x, 20);
  EXPECT_EQ(swp.y, 40);
  EXPECT_EQ(swp.cx, 400);
  EXPECT_EQ(swp.cy, 200);
  PmWindowInfo ok = InfoOf(d.Control(IdOk));
  // x and y count from the dialog's corner, while screenX and screenY add the dialog's own
  // position: 20 + 20 = 40 and 40 + 20 = 60.
  EXPECT_EQ(ok.x, 20);
  EXPECT_EQ(ok.y, 20);
  EXPECT_EQ(ok.cx, 80);
  EXPECT_EQ(ok.cy, 24);
  EXPECT_EQ(ok.screenX, 40);
  EXPECT_EQ(ok.screenY, 60);
  EXPECT_EQ(ok.dialogId, static_cast<ULONG>(DlgControls));
  EXPECT_EQ(ok.font, "10.System Proportional") << "a control without a font has its dialog's";
  EXPECT_EQ(InfoOf(d.Control(IdStatus)).font, "9.WarpSans Bold");
}

// Two dialogs that place each other whenever one of them moves, as the
// wizard and its splash do: moving one brings both to rest, the other on
// top and the mover directly behind it.
TEST_F(DialogsTest, WindowsThatPlaceEachOtherOnEveryMoveComeToRest) {
  // These are atomic because the handler reads them on the first dialog's thread while the test's
  // thread fills them in.
  std::atomic<HWND> wizard{0}, splash{0};
  std::atomic<int> changes{0};
  auto place = [&] {
    SWP w;
    WinQueryWindowPos(wizard, &w);
    // The splash is placed first, so that the next call can put the wizard directly behind a
    // window already on top.
    WinSetWindowPos(splash, HWND_TOP, w.x + 10, w.y + 10, 50, 40, SWP_SIZE | SWP_MOVE | SWP_ZORDER);
    WinSetWindowPos(wizard, splash, 0, 0, 0, 0, SWP_ZORDER);
  };
  DialogOnThread a(DlgControls, [&](HWND, ULONG msg, MPARAM, MPARAM, MRESULT*) {
    // The handler counts and places, then returns false, so WinDefDlgProc gets the message as
    // well.
    if (msg == WM_WINDOWPOSCHANGED) ++changes, place();
    return false;
  });
  wizard = a.Window();
  DialogOnThread b(DlgSmall, nullptr);
  splash = b.Window();

  // With SWP_MOVE alone, the zero size and the zero window in the other arguments have no effect.
  // The splash should follow to 100 + 10 = 110 and 120 + 10 = 130.
  ASSERT_TRUE(WinSetWindowPos(wizard, 0, 100, 120, 0, 0, SWP_MOVE));
  SWP s;
  WinQueryWindowPos(splash, &s);
  EXPECT_EQ(s.x, 110);
  EXPECT_EQ(s.y, 130);
  EXPECT_EQ(s.cx, 50);
  EXPECT_EQ(s.cy, 40);
  EXPECT_EQ(FrameOrder(), (std::vector<ULONG>{DlgControls, DlgSmall}));

  // The wizard already stands at (100, 120), so the same move again must not raise the count.
  // Without that rule the two windows would keep setting each other off.
  int before = changes;
  EXPECT_TRUE(WinSetWindowPos(wizard, 0, 100, 120, 0, 0, SWP_MOVE));
  EXPECT_EQ(changes.load(), before) << "no change, no WM_WINDOWPOSCHANGED";
}

TEST_F(DialogsTest, ZOrderFollowsTopBottomAndBehind) {
  DialogOnThread a(DlgControls, nullptr);
  DialogOnThread b(DlgSmall, nullptr);
  auto order = FrameOrder;
  EXPECT_EQ(order(), (std::vector<ULONG>{DlgControls, DlgSmall})) << "a new dialog opens on top";
  WinSetWindowPos(a.Window(), HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  EXPECT_EQ(order(), (std::vector<ULONG>{DlgSmall, DlgControls}));
  // A window as the second argument means directly behind that window, so the first dialog goes
  // from the top to just below the second.
  WinSetWindowPos(a.Window(), b.Window(), 0, 0, 0, 0, SWP_ZORDER);
  EXPECT_EQ(order(), (std::vector<ULONG>{DlgControls, DlgSmall}));
  WinSetWindowPos(b.Window(), HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER);
  EXPECT_EQ(order(), (std::vector<ULONG>{DlgSmall, DlgControls}));
  WinSetWindowPos(b.Window(), a.Window(), 0, 0, 0, 0, SWP_ZORDER);
  EXPECT_EQ(order(), (std::vector<ULONG>{DlgSmall, DlgControls})) << "already behind it";
}

TEST_F(DialogsTest, TitleIconAndTextsOfADialog) {
  DialogOnThread d(DlgControls, nullptr);
  EXPECT_TRUE(WinSetWindowText(d.Window(), "Sample Installer"));
  EXPECT_EQ(InfoOf(d.Window()).text, "Sample Installer");

  HPOINTER icon = WinLoadPointer(HWND_DESKTOP, 0, PointerIcon);
  EXPECT_NE(icon, 0u);
  // The id one above the icon's has no pointer, which must give 0.
  EXPECT_EQ(WinLoadPointer(HWND_DESKTOP, 0, PointerIcon + 1), 0u);
  WinSendMsg(d.Window(), WM_SETICON, MPFROMP(reinterpret_cast<void*>(icon)), MPVOID);
  // An assertion that stops the test here keeps the next line from reading through a null icon.
  ASSERT_NE(InfoOf(d.Window()).icon, nullptr);
  EXPECT_EQ(InfoOf(d.Window()).icon->id, static_cast<ULONG>(PointerIcon));

  char small[4];
  // Four bytes hold three characters and the terminator, so the entry's text is cut to fit, and
  // the returned length leaves out the terminator.
  EXPECT_EQ(WinQueryDlgItemText(d.Window(), IdPathEntry, sizeof small, small), 3u);
  EXPECT_STREQ(small, "C:\\");
  // The buffer starts with "x" so that an empty text afterwards proves the call wrote to it.
  char none[8] = "x";
  EXPECT_EQ(WinQueryDlgItemText(d.Window(), 4711, sizeof none, none), 0u);
  EXPECT_STREQ(none, "") << "an absent control gives an empty text";
}

TEST_F(DialogsTest, CloseReachesTheDialogProcedureWhichMayKeepTheDialogOpen) {
  std::atomic<int> closes{0};
  DialogOnThread d(DlgSmall, [&](HWND, ULONG msg, MPARAM, MPARAM, MRESULT*) {
    // The count rises only for WM_CLOSE. The first close gives 1 == 1, is taken as handled and
    // leaves the dialog open; the second gives 2 == 1, so WinDefDlgProc ends the dialog with
    // DID_CANCEL.
    return msg == WM_CLOSE && ++closes == 1;  // the first one is refused
  });
  EXPECT_EQ(PmInputClose(d.Window()), 1);
  // The dialog's own thread handles the close, so the test waits for the count before checking
  // that the window still exists.
  ASSERT_TRUE(WaitFor([&] { return closes.load() == 1; }));
  EXPECT_TRUE(WinIsWindow(hab, d.Window()));
  EXPECT_EQ(PmInputClose(d.Window()), 1);
  EXPECT_EQ(d.Join(), static_cast<ULONG>(DID_CANCEL));
}

}  // namespace
