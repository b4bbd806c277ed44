// Messages between threads: sends are handled on the window's own thread,
// also while that thread waits; posts keep their order; system-modal boxes
// take all input.
#include <atomic>
#include <chrono>
#include <future>
#include <vector>

#include "platform/pm/state.h"
#include "platform/runtime.h"
#include "pmtest.h"

namespace {

const ULONG MsgAsk = WM_USER + 1;     // the handler shows a message box
const ULONG MsgRecord = WM_USER + 2;  // the handler records mp1

using MessagesTest = PmTest;
using DialogThread = DialogOnThread;

TEST_F(MessagesTest, SendToAThreadWaitingInAMessageBoxIsHandledThere) {
  std::atomic<ULONG> answer{0};
  DialogThread a(DlgControls, [&](HWND h, ULONG msg, MPARAM, MPARAM, MRESULT*) {
    if (msg != MsgAsk) return false;
    answer = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Continue?", "Test", 0, MB_YESNO | MB_MOVEABLE);
    return true;
  });
  ASSERT_TRUE(WaitFor([] { return ShownDialog(DlgControls) != 0; }));
  HWND dialog = ShownDialog(DlgControls);
  ASSERT_TRUE(WinPostMsg(dialog, MsgAsk, MPVOID, MPVOID));
  ASSERT_TRUE(WaitFor([] { return ShownMessageBox() != 0; }));

  // This thread's send is a set text: it returns only once thread A, inside
  // its message box, has set it.
  EXPECT_TRUE(WinSetDlgItemText(dialog, IdStatus, "Copying Files..."));
  char text[64];
  WinQueryDlgItemText(dialog, IdStatus, sizeof text, text);
  EXPECT_STREQ(text, "Copying Files...");
  uintptr_t handledOn = reinterpret_cast<uintptr_t>(WinSendMsg(dialog, MsgThread, MPVOID, MPVOID));
  EXPECT_NE(handledOn, ThisThreadNumber());

  EXPECT_TRUE(PmInputAnswer(ShownMessageBox(), MBID_YES));
  ASSERT_TRUE(WaitFor([&] { return answer.load() != 0; }));
  EXPECT_EQ(answer.load(), static_cast<ULONG>(MBID_YES));
  WinPostMsg(dialog, MsgDismiss, MPFROMLONG(7), MPVOID);
  EXPECT_EQ(a.Join(), 7u);
}

TEST_F(MessagesTest, PostedMessagesArriveInPostingOrder) {
  std::vector<ULONG> seen;
  DialogThread a(DlgSmall, [&](HWND, ULONG msg, MPARAM mp1, MPARAM, MRESULT*) {
    if (msg != MsgRecord) return false;
    seen.push_back(LONGFROMMP(mp1));
    return true;
  });
  ASSERT_TRUE(WaitFor([] { return ShownDialog(DlgSmall) != 0; }));
  HWND dialog = ShownDialog(DlgSmall);
  std::vector<ULONG> posted;
  for (ULONG i = 0; i < 200; ++i) {
    ASSERT_TRUE(WinPostMsg(dialog, MsgRecord, MPFROMLONG(i), MPVOID));
    posted.push_back(i);
  }
  WinPostMsg(dialog, MsgDismiss, MPFROMLONG(0), MPVOID);
  a.Join();
  EXPECT_EQ(seen, posted);
}

// A thread looks again for a moment after each message before it sleeps;
// a message that comes at any point of that moment, also just as it ends,
// is handled without another one to wake the thread.
TEST_F(MessagesTest, AMessageIsHandledWheneverItComesAfterThePrevious) {
  std::atomic<long> handled{0};
  DialogThread a(DlgSmall, [&](HWND, ULONG msg, MPARAM, MPARAM, MRESULT*) {
    if (msg != MsgRecord) return false;
    ++handled;
    return true;
  });
  ASSERT_TRUE(WaitFor([] { return ShownDialog(DlgSmall) != 0; }));
  HWND dialog = ShownDialog(DlgSmall);
  using Clock = std::chrono::steady_clock;
  long left = 0;  // the first round whose message stayed in the queue
  for (long round = 1; round <= 3000 && !left; ++round) {
    // Mostly pauses about as long as that moment, some none at all.
    auto post = Clock::now() + std::chrono::microseconds(round % 10 ? 80 + round % 40 : 0);
    while (Clock::now() < post) {
    }
    ASSERT_TRUE(WinPostMsg(dialog, MsgRecord, MPVOID, MPVOID));
    auto giveUp = Clock::now() + std::chrono::seconds(10);
    while (handled.load() != round && Clock::now() < giveUp) {
    }
    if (handled.load() != round) left = round;
  }
  // The dismissal wakes the thread even after a message was left.
  WinPostMsg(dialog, MsgDismiss, MPVOID, MPVOID);
  a.Join();
  EXPECT_EQ(left, 0) << "the message of that round was left in the queue";
}

TEST_F(MessagesTest, AModalLoopEndsWithTheResultOfADismissalFromAPostedMessage) {
  DialogThread a(DlgSmall, nullptr);
  ASSERT_TRUE(WaitFor([] { return ShownDialog(DlgSmall) != 0; }));
  HWND dialog = ShownDialog(DlgSmall);
  WinPostMsg(dialog, MsgDismiss, MPFROMLONG(42), MPVOID);
  EXPECT_EQ(a.Join(), 42u);
  EXPECT_FALSE(WinIsWindow(hab, dialog));
}

TEST_F(MessagesTest, TwoThreadsSendingToEachOtherAtOnceDoNotDeadlock) {
  // Each dialog, asked with MsgAsk, sends MsgRecord to the other's window.
  std::atomic<HWND> first{0}, second{0};
  std::atomic<int> answered{0};
  auto sendToOther = [&](std::atomic<HWND>& other) {
    return [&](HWND, ULONG msg, MPARAM, MPARAM, MRESULT*) {
      if (msg == MsgRecord) return ++answered, true;
      if (msg != MsgAsk) return false;
      WinSendMsg(other.load(), MsgRecord, MPVOID, MPVOID);
      return true;
    };
  };
  DialogThread a(DlgSmall, sendToOther(second));
  ASSERT_TRUE(WaitFor([&] { return (first = ShownDialog(DlgSmall)) != 0; }));
  DialogThread b(DlgControls, sendToOther(first));
  ASSERT_TRUE(WaitFor([&] { return (second = ShownDialog(DlgControls)) != 0; }));
  for (int round = 0; round < 50; ++round) {
    WinPostMsg(first, MsgAsk, MPVOID, MPVOID);
    WinPostMsg(second, MsgAsk, MPVOID, MPVOID);
  }
  EXPECT_TRUE(WaitFor([&] { return answered.load() == 100; }));
  WinPostMsg(first, MsgDismiss, MPVOID, MPVOID);
  WinPostMsg(second, MsgDismiss, MPVOID, MPVOID);
  a.Join();
  b.Join();
}

// A message box of the given style, shown on a window thread of its own.
struct BoxThread {
  std::atomic<ULONG> answer{0};
  std::thread thread;
  explicit BoxThread(ULONG style) {
    thread = WindowThread([this, style] { answer = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Error", "Test", 0, style); });
    EXPECT_TRUE(WaitFor([] { return ShownMessageBox() != 0; }));
  }
  ULONG Join() {
    thread.join();
    return answer.load();
  }
};

TEST_F(MessagesTest, ASystemModalBoxTakesAllInputUntilAnswered) {
  std::atomic<int> pressed{0};
  DialogThread a(DlgControls, [&](HWND, ULONG msg, MPARAM mp1, MPARAM, MRESULT*) {
    if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == IdOk) return ++pressed, true;
    return false;
  });
  ASSERT_TRUE(WaitFor([] { return ShownDialog(DlgControls) != 0; }));
  HWND dialog = ShownDialog(DlgControls);
  HWND ok = ShownControl(DlgControls, IdOk);

  BoxThread modal(MB_OK | MB_ERROR | MB_SYSTEMMODAL | MB_MOVEABLE);
  EXPECT_EQ(PmInputPress(ok), 0);
  EXPECT_EQ(PmInputClose(dialog), 0);
  EXPECT_EQ(PmInputAnswer(ShownMessageBox(), MBID_YES), 0) << "an OK box has no Yes";
  EXPECT_EQ(PmInputAnswer(ShownMessageBox(), MBID_OK), 1);
  EXPECT_EQ(modal.Join(), static_cast<ULONG>(MBID_OK));
  EXPECT_EQ(PmInputPress(ok), 1) << "the others take input again";
  EXPECT_TRUE(WaitFor([&] { return pressed.load() == 1; }));

  // A box that is not system modal leaves the dialog usable.
  BoxThread plain(MB_YESNO | MB_MOVEABLE);
  EXPECT_EQ(PmInputPress(ok), 1);
  EXPECT_TRUE(WaitFor([&] { return pressed.load() == 2; }));
  EXPECT_EQ(PmInputClose(dialog), 1);
  EXPECT_EQ(a.Join(), static_cast<ULONG>(DID_CANCEL)) << "WM_CLOSE left to WinDefDlgProc";
  EXPECT_EQ(PmInputAnswer(ShownMessageBox(), MBID_NO), 1);
  EXPECT_EQ(plain.Join(), static_cast<ULONG>(MBID_NO));
}

TEST(MessagesWithoutQueue, WindowCallsFailCleanly) {
  // A thread of its own that has no queue.
  std::thread([] {
    EXPECT_EQ(RunDialog(DlgSmall, nullptr), static_cast<ULONG>(DID_ERROR));
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "x", "y", 0, MB_OK), static_cast<ULONG>(MBID_ERROR));
    EXPECT_EQ(WinSendMsg(HWND_DESKTOP, WM_USER, MPVOID, MPVOID), nullptr);
    EXPECT_FALSE(WinPostMsg(HWND_DESKTOP, WM_USER, MPVOID, MPVOID));
    EXPECT_FALSE(WinSetWindowText(HWND_DESKTOP, "x"));
    HAB hab = WinInitialize(0);
    EXPECT_EQ(WinCreateMsgQueue(hab + 1, 0), 0u) << "another thread's anchor block";
    EXPECT_FALSE(WinTerminate(hab + 1));
    EXPECT_TRUE(WinTerminate(hab));
  }).join();
}

TEST_F(MessagesTest, MessagesToNoWindowOrADestroyedOneFailHarmlessly) {
  std::thread a = WindowThread([] { RunDialog(DlgSmall, [](HWND h, ULONG msg, MPARAM, MPARAM, MRESULT*) {
    if (msg == WM_USER) WinDismissDlg(h, 0);
    return false;
  }); });
  ASSERT_TRUE(WaitFor([] { return ShownDialog(DlgSmall) != 0; }));
  HWND gone = ShownDialog(DlgSmall);
  WinPostMsg(gone, WM_USER, MPVOID, MPVOID);
  a.join();
  for (HWND target : {HWND(0), gone}) {
    EXPECT_FALSE(WinPostMsg(target, WM_USER, MPVOID, MPVOID));
    EXPECT_EQ(WinSendMsg(target, WM_USER, MPVOID, MPVOID), nullptr);
    EXPECT_FALSE(WinSetDlgItemText(target, IdSmallButton, "x"));
    EXPECT_FALSE(WinEnableWindow(target, TRUE));
    EXPECT_FALSE(WinDismissDlg(target, 1));
  }
}

TEST_F(MessagesTest, ASendWaitingForAThreadThatEndsItsQueueReturnsZero) {
  std::promise<void> received;
  std::atomic<bool> release{false};
  std::thread a = WindowThread([&] {
    RunDialog(DlgSmall, [&](HWND h, ULONG msg, MPARAM, MPARAM, MRESULT*) {
      if (msg == WM_USER) {
        WinDismissDlg(h, 0);
        received.set_value();
        while (!release) std::this_thread::yield();
      }
      return false;
    });
  });
  ASSERT_TRUE(WaitFor([] { return ShownDialog(DlgSmall) != 0; }));
  HWND dialog = ShownDialog(DlgSmall);
  HWND button = ShownControl(DlgSmall, IdSmallButton);
  WinPostMsg(dialog, WM_USER, MPVOID, MPVOID);
  received.get_future().wait();
  // Thread A is busy; this send waits until A's queue goes away.
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release = true;
  });
  EXPECT_EQ(WinSendMsg(button, LM_QUERYITEMCOUNT, MPVOID, MPVOID), nullptr);
  releaser.join();
  a.join();
}

}  // namespace

namespace {

TEST_F(MessagesTest, AQueueStaysWhileADialogOfItsThreadRuns) {
  BOOL destroyedInside = TRUE;
  EXPECT_EQ(RunDialog(DlgSmall, [&](HWND h, ULONG msg, MPARAM, MPARAM, MRESULT*) {
    if (msg != WM_INITDLG) return false;
    destroyedInside = WinDestroyMsgQueue(hmq);
    WinDismissDlg(h, 3);
    return true;
  }), 3u);
  EXPECT_FALSE(destroyedInside);
  EXPECT_EQ(RunDialog(DlgSmall, [](HWND h, ULONG msg, MPARAM, MPARAM, MRESULT*) {
    if (msg == WM_INITDLG) WinDismissDlg(h, 4);
    return false;
  }), 4u) << "the queue still works";
}

// A display that waits for rest is woken when the last busy thread is done
// (here a started thread that makes its queue, works and ends), not at its
// deadline; while that thread works, the deadline ends the wait.
TEST(ThreadsAtRest, AWaiterForRestWakesWhenTheLastBusyThreadIsDone) {
  using Clock = std::chrono::steady_clock;
  DialogOnThread a(DlgSmall, [](HWND, ULONG, MPARAM, MPARAM, MRESULT*) { return false; });
  ASSERT_TRUE(WaitFor([] { return ShownDialog(DlgSmall) != 0 && PmAllThreadsIdle(); }));

  static std::atomic<bool> release{false};
  release = false;
  ASSERT_GT(RtBeginThread(
                [](void*) {
                  while (!release) std::this_thread::yield();
                  HAB hab = WinInitialize(0);
                  HMQ hmq = WinCreateMsgQueue(hab, 0);
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
                  WinDestroyMsgQueue(hmq);
                  WinTerminate(hab);
                },
                65536, nullptr),
            0);
  PmWaitForRest(Clock::now() + std::chrono::milliseconds(20));
  EXPECT_FALSE(PmAllThreadsIdle()) << "the started thread is busy";

  release = true;
  Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
  PmWaitForRest(deadline);
  EXPECT_LT(Clock::now(), deadline) << "woken by the rest";
  EXPECT_TRUE(PmAllThreadsIdle());
  EXPECT_TRUE(PmInputClose(ShownDialog(DlgSmall)));
  EXPECT_EQ(a.Join(), static_cast<ULONG>(DID_CANCEL));
}

}  // namespace

// A display waits for rest before each step; a thread that has been started
// but has not made its queue yet is about to show windows, so it is busy.
TEST(ThreadsAtRest, AStartedThreadIsBusyUntilItHasAQueue) {
  DialogOnThread a(DlgSmall, [](HWND, ULONG, MPARAM, MPARAM, MRESULT*) { return false; });
  ASSERT_TRUE(WaitFor([] { return ShownDialog(DlgSmall) != 0 && PmAllThreadsIdle(); }));

  static std::atomic<bool> release{false};
  static std::atomic<bool> queued{false};
  release = false;
  queued = false;
  ASSERT_GT(RtBeginThread(
                [](void*) {
                  while (!release) std::this_thread::yield();
                  HAB hab = WinInitialize(0);
                  HMQ hmq = WinCreateMsgQueue(hab, 0);
                  queued = true;
                  while (release) std::this_thread::yield();
                  WinDestroyMsgQueue(hmq);
                  WinTerminate(hab);
                },
                65536, nullptr),
            0);
  EXPECT_FALSE(PmAllThreadsIdle());
  release = true;
  ASSERT_TRUE(WaitFor([] { return queued.load(); }));
  release = false;
  // Its queue is made and it has ended: the dialog's thread is at rest again.
  EXPECT_TRUE(WaitFor([] { return PmAllThreadsIdle() != 0; }));
  // This thread has no queue to post from: close the dialog as a person would.
  EXPECT_TRUE(PmInputClose(ShownDialog(DlgSmall)));
  EXPECT_EQ(a.Join(), static_cast<ULONG>(DID_CANCEL));
}
