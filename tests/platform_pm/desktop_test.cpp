// The desktop's size, and top-level windows kept on it wherever they are put.
#include <atomic>

#include "pmtest.h"

namespace {

// The desktop at another size for one test.
class DesktopTest : public PmTest {
 protected:
  void SetSize(LONG cx, LONG cy) { PmSetDesktopSize(cx, cy); }
  void TearDown() override {
    PmSetDesktopSize(PM_DESKTOP_CX, PM_DESKTOP_CY);
    PmTest::TearDown();
  }
};

SWP PlaceOf(HWND window) {
  SWP swp{};
  WinQueryWindowPos(window, &swp);
  return swp;
}

TEST_F(DesktopTest, ADialogOpensInsideTheDesktopKeepingItsSize) {
  struct Case {
    LONG cx, cy;
    ULONG dialog;
    LONG x, y;  // where it opens (its template: DlgSmall at 600, 400; DlgControls at 20, 40)
  };
  const Case cases[] = {
      {1024, 768, DlgSmall, 600, 400},  // fits where its template puts it
      {640, 480, DlgSmall, 520, 400},   // moved left as far as needed
      {640, 420, DlgSmall, 520, 360},   // and down
      {300, 150, DlgControls, 0, -50},  // larger than the desktop: its top edge stays on it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cx) + "x" + std::to_string(c.cy));
    SetSize(c.cx, c.cy);
    DialogOnThread d(c.dialog, nullptr);
    SWP at = PlaceOf(d.Window());
    EXPECT_EQ(at.x, c.x);
    EXPECT_EQ(at.y, c.y);
    EXPECT_EQ(at.cx, c.dialog == DlgSmall ? 120 : 400) << "the size stays";
  }
}

TEST_F(DesktopTest, AMoveByTheProgramOrByAPersonStaysInside) {
  SetSize(640, 480);
  std::atomic<int> moves{0};
  DialogOnThread d(DlgSmall, [&](HWND, ULONG msg, MPARAM, MPARAM, MRESULT*) {
    if (msg == WM_WINDOWPOSCHANGED) ++moves;
    return false;
  });
  WinSetWindowPos(d.Window(), HWND_TOP, -30, 900, 0, 0, SWP_MOVE);
  EXPECT_EQ(PlaceOf(d.Window()).x, 0);
  EXPECT_EQ(PlaceOf(d.Window()).y, 420);
  int before = moves.load();
  EXPECT_EQ(PmInputMove(d.Window(), 100, 50), 1);
  ASSERT_TRUE(WaitFor([&] { return moves.load() > before; })) << "the dialog is told";
  EXPECT_EQ(PlaceOf(d.Window()).x, 100);
  EXPECT_EQ(PmInputMove(d.Window(), 600, -10), 1);
  ASSERT_TRUE(WaitFor([&] { return PlaceOf(d.Window()).x == 520; }));
  EXPECT_EQ(PlaceOf(d.Window()).y, 0);
}

// A display whose screen changes size (a terminal resized) sets the desktop
// again: a shown window the smaller one leaves outside is moved inside, on
// its own thread, and its dialog is told; a larger one moves nothing.
TEST_F(DesktopTest, ANewSizeMovesTheWindowsItLeavesOutsideInside) {
  std::atomic<int> moves{0};
  DialogOnThread d(DlgSmall, [&](HWND, ULONG msg, MPARAM, MPARAM, MRESULT*) {
    if (msg == WM_WINDOWPOSCHANGED) ++moves;
    return false;
  });
  ASSERT_EQ(PlaceOf(d.Window()).x, 600);
  int before = moves.load();
  SetSize(640, 420);
  ASSERT_TRUE(WaitFor([&] { return PlaceOf(d.Window()).x == 520; })) << PlaceOf(d.Window()).x;
  EXPECT_EQ(PlaceOf(d.Window()).y, 360);
  EXPECT_TRUE(WaitFor([&] { return moves.load() > before; })) << "the dialog is told";
  SetSize(1024, 768);
  EXPECT_EQ(PlaceOf(d.Window()).x, 520) << "it stays where it was moved";
  EXPECT_EQ(PlaceOf(d.Window()).y, 360);
}

}  // namespace
