// Helpers of the window system's tests: a display that draws nothing (the
// tests give input through the display interface themselves), dialogs run
// with a per-test handler, and window threads.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <string>
#include <thread>

#include "platform/display/display.h"
#include "platform/pm.h"

// Test dialogs (testdialogs.cpp).
enum : ULONG {
  DlgControls = 100,    // the controls below, in a 200 x 100 unit dialog at (10, 20)
  IdOk = 101,           // push button
  IdDisabled = 102,     // push button, WS_DISABLED
  IdMultiList = 103,    // list box, LS_MULTIPLESEL
  IdSingleList = 104,   // list box, single selection
  IdPathEntry = 105,    // entry field, limit 255
  IdShortEntry = 106,   // entry field, default limit
  IdSlider = 107,       // slider, 150 units wide
  IdStatus = 108,       // static text
  DlgSmall = 200,       // one push button
  IdSmallButton = 201,
  DlgUnknownClass = 300,  // names a class the window system lacks
  DlgKeys = 400,        // names its first focus (the list) and its Esc button (Back)
  IdKeysBack = 401,
  IdKeysGo = 402,       // BS_DEFAULT
  IdKeysList = 403,
  PointerIcon = 50,
};

// Handles a message of a test dialog; true when handled (result in *result),
// false to leave it to WinDefDlgProc.
using DialogHandler = std::function<bool(HWND, ULONG, MPARAM, MPARAM, MRESULT*)>;

// WinDlgBox of a test dialog on the calling thread, with handler.
ULONG RunDialog(ULONG id, DialogHandler handler);

// Waits (bounded, a few seconds) until ready() holds; false if it never did.
bool WaitFor(const std::function<bool()>& ready);

// The topmost shown window of a dialog, of one of its controls, or the
// topmost message box; 0 when there is none.
HWND ShownDialog(ULONG dialogId);
HWND ShownControl(ULONG dialogId, ULONG id);
HWND ShownMessageBox();
PmWindowInfo InfoOf(HWND hwnd);

// A thread with its own anchor block and queue that runs body.
std::thread WindowThread(std::function<void()> body);

// Messages every DialogOnThread handles after its handler: MsgDismiss
// dismisses with mp1, MsgThread answers a number for the handling thread.
const ULONG MsgDismiss = WM_USER + 100;
const ULONG MsgThread = WM_USER + 101;

// Runs a test dialog on a window thread of its own.
struct DialogOnThread {
  DialogOnThread(ULONG id, DialogHandler handler);
  ~DialogOnThread();
  HWND Window() const { return hwnd; }   // the dialog, once shown
  HWND Control(ULONG id) const;
  ULONG Dismiss(ULONG result);            // posts MsgDismiss, then Join()
  ULONG Join();                           // waits for the dialog's end

  std::promise<ULONG> result;
  std::thread thread;
  HWND hwnd = 0;
  bool joined = false;
};

// A number for the calling thread, as MsgThread answers it.
uintptr_t ThisThreadNumber();

// Gives the test's thread an anchor block and a queue.
class PmTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  HAB hab = 0;
  HMQ hmq = 0;
};
