// The error box and the overwrite prompt, run in the test process on a fake
// window system: their results and the stop words they leave.
#include <gtest/gtest.h>

#include "core/installstate.h"
#include "tests/wizard/fakepm.h"
#include "wizard/errorbox.h"
#include "wizard/ids.h"

namespace {

// Each test queues the commands that the fake will deliver, calls OverwritePrompt or ErrorBox, and
// then reads back what the fake recorded: item texts, enable calls and boxes. InstallState and
// AbortReason are globals shared by all the tests, so SetUp puts them back to a running install
// before each one.
char Title[] = "Sample Installer";

class StopWords : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFakePm();
    InstallSettings.InstallerTitle = Title;
    WizardWindow = 7;
    InstallState = StateRunning;
    AbortReason = ReasonNone;
  }
  // Must agree with the window number set in SetUp: the expected handle is that number times 1000
  // plus the control's id.
  HWND WizardCancel() const { return 7 * 1000 + IdCancel; }
};

struct Answer {
  ULONG command;
  unsigned result;
  int state, reason;
};

TEST_F(StopWords, PromptAnswersAndOnlyCancelStops) {
  const Answer answers[] = {
      {IdPromptYes, OverwriteYes, StateRunning, ReasonNone},
      {IdPromptAll, OverwriteAll, StateRunning, ReasonNone},
      {IdPromptNo, OverwriteNo, StateRunning, ReasonNone},
      {IdPromptCancel, OverwriteCancel, StateAborted, ReasonUserAbort},
  };
  for (const Answer& answer : answers) {
    // The framework calls SetUp once per test, not once per answer; without this call the stop
    // words of one answer would carry over to the next.
    SetUp();
    FakePm.commands = {answer.command};
    EXPECT_EQ(OverwritePrompt("Overwrite file \"%s\\%s\"?", "C:\\SAMPLE", "doc\\readme.txt"), answer.result);
    EXPECT_EQ(InstallState, answer.state) << answer.command;
    EXPECT_EQ(AbortReason, answer.reason) << answer.command;
    EXPECT_EQ(FakePm.itemTexts[IdPromptText], "Overwrite file \"C:\\SAMPLE\\doc\\readme.txt\"?");
    EXPECT_EQ(FakePm.title, Title);
    // The whole list is compared, so an additional call or the opposite order fails too.
    std::vector<std::pair<HWND, BOOL>> cancelOffThenOn = {{WizardCancel(), FALSE}, {WizardCancel(), TRUE}};
    EXPECT_EQ(FakePm.enables, cancelOffThenOn) << answer.command;
  }
}

TEST_F(StopWords, OtherCommandsKeepThePromptOpenButEnableCancel) {
  // The first three are no answers to the prompt; a delivered count of 4 shows that none of them
  // ended it early.
  FakePm.commands = {DID_OK, DID_CANCEL, 999, IdPromptNo};
  EXPECT_EQ(OverwritePrompt("%s", "x"), static_cast<unsigned>(OverwriteNo));
  EXPECT_EQ(FakePm.commandsDelivered, 4u);
  EXPECT_EQ(FakePm.enables.size(), 5u);  // off once, on for every command
  EXPECT_EQ(InstallState, StateRunning);
}

TEST_F(StopWords, LongQuestionIsCutInsideThePromptText) {
  FakePm.commands = {IdPromptYes};
  std::string name(3000, 'n');
  OverwritePrompt("Overwrite file \"%s\\%s\"?", "C:\\SAMPLE", name.c_str());
  const std::string& shown = FakePm.itemTexts[IdPromptText];
  EXPECT_EQ(shown.size(), PromptTextSize - 1u);
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
}

TEST_F(StopWords, ErrorBoxStopsBeforeItShowsAndOverridesAUserAbort) {
  AbortReason = ReasonUserAbort;
  InstallState = StateAborted;
  ErrorBox("\nInvalid archive file: %s\n", "Installer.ACE");
  ASSERT_EQ(FakePm.boxes.size(), 1u);
  const FakeMessageBox& box = FakePm.boxes[0];
  EXPECT_EQ(box.text, "\nInvalid archive file: Installer.ACE\n");
  EXPECT_EQ(box.caption, Title);
  EXPECT_EQ(box.style, 0x5040u);
  EXPECT_EQ(box.installState, StateAborted);
  EXPECT_EQ(box.abortReason, ReasonError);

  // The first case was already aborted before the call; starting from StateRunning proves that
  // ErrorBox sets the state itself.
  SetUp();
  ErrorBox("%s", "Write error");
  EXPECT_EQ(FakePm.boxes[0].installState, StateAborted);
  EXPECT_EQ(FakePm.boxes[0].abortReason, ReasonError);
}

}  // namespace
