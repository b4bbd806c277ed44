// The controls: list boxes, the slider, text limits, and disabled windows
// that take no input.
#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "pmtest.h"

namespace {

using ControlsTest = PmTest;

// The tests work on the controls of a dialog that runs on a thread of its own. They act on it in
// two ways: as a program, by window messages whose result comes straight back, and as a user,
// through PmInput calls that only report whether the input was accepted. Accepted input takes
// effect later on the dialog's thread, so a test waits for its effect before checking further.
// Handlers given to the dialog count messages in atomics that the test thread reads.
LONG Send(HWND dialog, ULONG id, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return static_cast<LONG>(LONGFROMMR(WinSendDlgItemMsg(dialog, id, msg, mp1, mp2)));
}

// Each item goes to the end, so line numbers follow the order of the vector, from 0.
void Insert(HWND dialog, ULONG list, std::vector<const char*> items) {
  for (const char* item : items) Send(dialog, list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item));
}

// The selected lines, asked for the way the packages dialog asks.
std::vector<LONG> Selection(HWND dialog, ULONG list) {
  std::vector<LONG> lines;
  for (LONG at = Send(dialog, list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID); at != LIT_NONE;
       at = Send(dialog, list, LM_QUERYSELECTION, MPFROMSHORT(at), MPVOID))
    lines.push_back(at);
  return lines;
}

LONG Cursor(HWND dialog, ULONG list) {
  return Send(dialog, list, LM_QUERYSELECTION, MPFROMSHORT(LIT_CURSOR), MPVOID);
}

TEST_F(ControlsTest, ListSelectionsByProgram) {
  struct Case {
    const char* name;
    ULONG list;
    std::vector<std::pair<LONG, bool>> selects;
    std::vector<LONG> selected;
    LONG cursor;
  };
  const Case cases[] = {
      {"multiple keeps all", IdMultiList, {{1, true}, {3, true}}, {1, 3}, 0},
      {"multiple deselects one", IdMultiList, {{1, true}, {3, true}, {1, false}}, {3}, 0},
      {"LIT_NONE deselects all", IdMultiList, {{0, true}, {2, true}, {LIT_NONE, false}}, {}, 0},
      {"single keeps the last", IdSingleList, {{0, true}, {2, true}}, {2}, 2},
      {"single deselected", IdSingleList, {{1, true}, {1, false}}, {}, 1},
      {"beyond the end", IdMultiList, {{4, true}}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new dialog for each case, so that no selection or cursor is left from the one before.
    DialogOnThread d(DlgControls, nullptr);
    Insert(d.Window(), c.list, {"Base", "Docs", "Samples", "Tools"});
    for (auto [line, on] : c.selects)
      EXPECT_EQ(Send(d.Window(), c.list, LM_SELECTITEM, MPFROMSHORT(line), MPFROMLONG(on)), line < 4 ? 1 : 0);
    EXPECT_EQ(Selection(d.Window(), c.list), c.selected);
    EXPECT_EQ(Cursor(d.Window(), c.list), c.cursor);
  }
}

TEST_F(ControlsTest, ListItemsCursorAndUserSelection) {
  std::atomic<int> notified{0};
  DialogOnThread d(DlgControls, [&](HWND, ULONG msg, MPARAM mp1, MPARAM, MRESULT*) {
    if (msg == WM_CONTROL && SHORT1FROMMP(mp1) == IdMultiList && SHORT2FROMMP(mp1) == LN_SELECT) ++notified;
    return false;
  });
  HWND list = d.Control(IdMultiList);
  EXPECT_EQ(Cursor(d.Window(), IdMultiList), LIT_NONE) << "an empty list has no cursor line";
  EXPECT_EQ(PmInputCursor(list, 0), 0);
  EXPECT_EQ(Send(d.Window(), IdMultiList, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("Drive C:")), 0);
  EXPECT_EQ(Send(d.Window(), IdMultiList, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("Drive D:")), 1);
  EXPECT_EQ(Send(d.Window(), IdMultiList, LM_QUERYITEMCOUNT, MPVOID, MPVOID), 2);
  // Room for four characters and the terminator: "Drive D:" is cut to "Driv", and the length
  // returned is 4, without the terminator.
  char text[5];
  EXPECT_EQ(Send(d.Window(), IdMultiList, LM_QUERYITEMTEXT, MPFROM2SHORT(1, sizeof text), MPFROMP(text)), 4);
  EXPECT_STREQ(text, "Driv");
  EXPECT_EQ(Cursor(d.Window(), IdMultiList), 0);

  EXPECT_EQ(PmInputCursor(list, 1), 1);
  EXPECT_EQ(PmInputCursor(list, 2), 0) << "no such line";
  // The 1 returned above says only that the input was accepted, so the cursor is polled until the
  // dialog's thread has moved it.
  ASSERT_TRUE(WaitFor([&] { return Cursor(d.Window(), IdMultiList) == 1; }));
  EXPECT_EQ(PmInputSelect(list, 0, 1), 1);
  EXPECT_EQ(PmInputSelect(list, 1, 1), 1);
  // Once both notifications are in, both selections have been made and can be queried.
  ASSERT_TRUE(WaitFor([&] { return notified.load() == 2; }));
  EXPECT_EQ(Selection(d.Window(), IdMultiList), (std::vector<LONG>{0, 1}));
  EXPECT_EQ(PmInputSelect(list, LIT_NONE, 0), 1);
  // Clearing two lines at once notifies once, from 2 to 3.
  ASSERT_TRUE(WaitFor([&] { return notified.load() == 3; }));
  EXPECT_TRUE(Selection(d.Window(), IdMultiList).empty());
}

TEST_F(ControlsTest, SliderArmStaysOnItsShaft) {
  DialogOnThread d(DlgControls, nullptr);
  MPARAM armPair = MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_RANGEVALUE);
  MRESULT info = WinSendDlgItemMsg(d.Window(), IdSlider, SLM_QUERYSLIDERINFO, armPair, MPVOID);
  // The answer carries the arm's position in its first half and the length of the range in its
  // second.
  EXPECT_EQ(SHORT1FROMMR(info), 0);
  EXPECT_EQ(SHORT2FROMMR(info), 300) << "150 units of shaft";
  // Values past either end are clamped: 301 becomes 300 and -1 becomes 0. The arm stands at 300
  // before -1 is set, so an ignored message would show. The last case leaves it at 0 for the check
  // after the loop.
  const std::pair<LONG, LONG> cases[] = {{100, 100}, {300, 300}, {301, 300}, {-1, 0}, {0, 0}};
  for (auto [set, arm] : cases) {
    SCOPED_TRACE(set);
    WinSendDlgItemMsg(d.Window(), IdSlider, SLM_SETSLIDERINFO, armPair, MPFROMLONG(set));
    info = WinSendDlgItemMsg(d.Window(), IdSlider, SLM_QUERYSLIDERINFO, armPair, MPVOID);
    EXPECT_EQ(SHORT1FROMMR(info), arm);
  }
  WinSendDlgItemMsg(d.Window(), IdSlider, SLM_SETSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, 1), MPFROMLONG(50));
  EXPECT_EQ(InfoOf(d.Control(IdSlider)).arm, 0) << "another attribute pair is not the arm";
}

TEST_F(ControlsTest, EntryFieldsKeepAtMostTheirLimit) {
  struct Case {
    ULONG id;
    size_t length;
    size_t kept;
  };
  // The path entry keeps 255 characters and the short entry 32, while the status text takes all
  // 300.
  const Case cases[] = {
      {IdPathEntry, 255, 255}, {IdPathEntry, 300, 255}, {IdShortEntry, 32, 32},
      {IdShortEntry, 40, 32},  {IdStatus, 300, 300},
  };
  DialogOnThread d(DlgControls, nullptr);
  // Longer than the longest text, so that a shortened count comes from the field's limit and not
  // from this buffer.
  char buffer[400];
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " " << c.length);
    std::string text(c.length, 'x');
    WinSetDlgItemText(d.Window(), c.id, text.c_str());
    EXPECT_EQ(WinQueryDlgItemText(d.Window(), c.id, sizeof buffer, buffer), c.kept);
    if (c.id == IdStatus) continue;
    // Another letter than the text set by program, or the wait could end on the old text, which
    // may have the same length.
    std::string typed(c.length, 'y');
    EXPECT_EQ(PmInputSetText(d.Control(c.id), typed.c_str()), 1);
    ASSERT_TRUE(WaitFor([&] { return InfoOf(d.Control(c.id)).text == typed.substr(0, c.kept); }));
  }
  // A lower limit also cuts what the field already holds: the 32 characters left by the last
  // typing shrink to 5.
  WinSendDlgItemMsg(d.Window(), IdShortEntry, EM_SETTEXTLIMIT, MPFROMSHORT(5), MPVOID);
  EXPECT_EQ(InfoOf(d.Control(IdShortEntry)).text, "yyyyy");
  EXPECT_EQ(InfoOf(d.Control(IdShortEntry)).limit, 5);
}

TEST_F(ControlsTest, DisabledControlsAndControlsOfADisabledDialogTakeNoInput) {
  std::atomic<int> pressedOff{0}, pressedOk{0};
  DialogOnThread d(DlgControls, [&](HWND, ULONG msg, MPARAM mp1, MPARAM, MRESULT*) {
    if (msg == WM_COMMAND) ++(SHORT1FROMMP(mp1) == IdOk ? pressedOk : pressedOff);
    return msg == WM_COMMAND;
  });
  Insert(d.Window(), IdMultiList, {"Base"});
  HWND off = d.Control(IdDisabled), ok = d.Control(IdOk);
  EXPECT_FALSE(InfoOf(off).enabled);
  EXPECT_EQ(PmInputPress(off), 0);
  WinEnableWindow(off, TRUE);
  EXPECT_EQ(PmInputPress(off), 1);
  ASSERT_TRUE(WaitFor([&] { return pressedOff.load() == 1; }));

  WinEnableWindow(d.Window(), FALSE);
  EXPECT_FALSE(InfoOf(ok).enabled) << "a control of a disabled dialog shows disabled";
  EXPECT_EQ(PmInputPress(ok), 0);
  EXPECT_EQ(PmInputSelect(d.Control(IdMultiList), 0, 1), 0);
  EXPECT_EQ(PmInputSetText(d.Control(IdShortEntry), "x"), 0);
  EXPECT_EQ(PmInputClose(d.Window()), 0);
  // Enabling the dialog is enough for OK to take input again, as the button itself was never
  // disabled.
  WinEnableWindow(d.Window(), TRUE);
  EXPECT_EQ(PmInputPress(ok), 1);
  ASSERT_TRUE(WaitFor([&] { return pressedOk.load() == 1; }));
}

// Input is checked twice: when it is accepted and again when the dialog's thread gets to it. A
// press accepted from an enabled button must not arrive as a command once the button is disabled.
TEST_F(ControlsTest, InputQueuedBeforeItsControlWasDisabledIsDropped) {
  // Declared before the dialog, so that they are destroyed after it and its handler never refers
  // to dead variables.
  std::atomic<bool> busy{false}, release{false}, marker{false};
  std::atomic<int> pressed{0};
  DialogOnThread d(DlgControls, [&](HWND, ULONG msg, MPARAM mp1, MPARAM, MRESULT*) {
    // Holds the dialog's thread inside this message until the test releases it, so that what is
    // queued meanwhile stays queued.
    if (msg == WM_USER) {
      busy = true;
      while (!release) std::this_thread::yield();
    }
    if (msg == WM_USER + 1) marker = true;
    if (msg == WM_COMMAND) ++pressed;
    return msg == WM_USER || msg == WM_USER + 1 || msg == WM_COMMAND;
  });
  WinPostMsg(d.Window(), WM_USER, MPVOID, MPVOID);
  // Without this wait the press could be handled before the button is disabled.
  ASSERT_TRUE(WaitFor([&] { return busy.load(); }));
  EXPECT_EQ(PmInputPress(d.Control(IdOk)), 1) << "accepted while the thread is busy";
  // Has to return while the dialog's thread is still held, because release is set only afterwards.
  WinEnableWindow(d.Control(IdOk), FALSE);
  // Queued behind the press. When the marker arrives, the press has had its turn, so a count of 0
  // means it was dropped and not merely late.
  WinPostMsg(d.Window(), WM_USER + 1, MPVOID, MPVOID);
  release = true;
  ASSERT_TRUE(WaitFor([&] { return marker.load(); }));
  EXPECT_EQ(pressed.load(), 0);
}

}  // namespace
