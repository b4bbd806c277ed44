// The text display in a real terminal: the demo dialog (demo/ttydemo.cpp)
// run under tmux at 80 x 25, driven with keys, read from the screen and from
// the transcript, where the dialog procedure writes each command it gets.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>

#include "tmuxsession.h"

namespace {

// The keys are sent first, then the screen texts are awaited, then the transcript lines. An empty
// list skips its part.
struct Step {
  std::vector<std::string> keys;  // tmux key names; a "=text" entry is typed literally
  // Each text is searched for anywhere on the screen and awaited on its own, so their order here
  // is free. One that was already there before the keys passes at once.
  std::vector<std::string> screen;      // texts to appear on the screen
  std::vector<std::string> transcript;  // whole lines to appear in the transcript
};

// One run of the program. Its steps share that run, so each starts from the picks, text and focus
// the step before left behind.
struct Case {
  const char* name;
  std::vector<Step> steps;
};

// Each entry is a tmux call of its own, in order. Without the "=" mark a text that happens to be a
// key name, such as Tab, would be sent as that key.
void Send(const TmuxSession& tmux, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    if (!key.empty() && key[0] == '=') tmux.Type(key.substr(1));
    else tmux.Keys({key});
  }
}

// Transcript lines name the dialog (400), the control and, for the list, the line from 0 and its
// new state: "402 2 1" is Blue, the third line, being picked. The entry field keeps 8 characters,
// so abcdefghij ends at h and BSpace leaves abcdefg. The caret case goes abcd, two steps left, X
// gives abXcd, Home and DC give bXcd, End and BSpace give bXc.
const Case Cases[] = {
    {"the dialog is drawn with its texts, list and buttons",
     {{{}, {"Tty Demo", "Pick colours and press Show", "[ ] Red", "[ ] Green", "[ ] Blue", "Show", "Done", "Ask"},
       {"dialog-open 400"}}}},
    {"a button is pressed with the keyboard",
     {{{"Tab", "Tab", "Enter"}, {"Chosen: name="}, {"input press 400 404", "demo command 404"}}}},
    {"list lines are picked with arrows and space",
     {{{"Down", "Space", "Down", "Space"}, {"[x] Green", "[x] Blue", "[ ] Red"}, {"input select 400 402 2 1"}},
      {{"Space"}, {"[ ] Blue"}, {"input select 400 402 2 0"}},
      {{"Enter"}, {"Chosen: Green name="}, {"demo command 404"}}}},
    {"typing fills the entry field up to its limit",
     {{{"Tab", "=abcdefghij"}, {"abcdefgh_"}, {}},
      {{"BSpace", "Enter"}, {"Chosen: name=abcdefg"}, {"demo command 404"}}}},
    {"the field edits at its caret",
     {{{"Tab", "=abcd", "Left", "Left", "=X", "Home", "DC", "End", "BSpace"}, {"bXc_"}, {"text 400 403 bXc"}},
      {{"Enter"}, {"Chosen: name=bXc"}, {"demo command 404"}}}},
    {"a message box is drawn and answered with Enter and with Esc",
     {{{"BTab", "Enter"}, {"Really?", "[ Yes ]", "[ No ]"}, {"msgbox-open 0x5034 \"Tty Demo\" \"Really?\""}},
      {{"Escape"}, {"Answer 7"}, {"demo command 407"}},
      {{"Enter"}, {"Really?"}, {}},
      {{"Enter"}, {"Answer 6"}, {}}}},
    {"Esc closes the dialog and the program ends",
     {{{"Escape"}, {}, {"input close 400", "demo close", "dialog-close 400 0", "exit 0"}}}},
};

// Has no state of its own; it only carries the case as the test's parameter.
class TtyTerminal : public ::testing::TestWithParam<Case> {};

TEST_P(TtyTerminal, DemoDialog) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(TTY_DEMO, {}));
  // Keys are held back until the dialog's title is on the screen.
  ASSERT_TRUE(tmux.WaitForScreen("Tty Demo")) << tmux.Screen();
  for (const Step& step : GetParam().steps) {
    Send(tmux, step.keys);
    // A failed text does not end the test, so later steps still run and report. The screen in the
    // message is captured anew after the wait has run out.
    for (const std::string& text : step.screen) EXPECT_TRUE(tmux.WaitForScreen(text)) << text << "\n" << tmux.Screen();
    for (const std::string& line : step.transcript)
      EXPECT_TRUE(tmux.WaitForTranscript(line)) << line << "\n" << tmux.Transcript();
  }
}

// The case's words run together, each begun with a capital.
INSTANTIATE_TEST_SUITE_P(Demo, TtyTerminal, ::testing::ValuesIn(Cases), [](const auto& info) {
  // GoogleTest wants unique names without spaces or punctuation: "Esc closes the dialog and the
  // program ends" becomes EscClosesTheDialogAndTheProgramEnds.
  std::string name;
  bool wordStart = true;
  for (const char* p = info.param.name; *p; ++p) {
    // The character functions are undefined for negative values, which a plain char may hold.
    unsigned char c = static_cast<unsigned char>(*p);
    if (std::isalnum(c)) name += static_cast<char>(wordStart ? std::toupper(c) : c);
    wordStart = !std::isalnum(c);
  }
  return name;
});

// The window texts' code page is shown in the terminal's UTF-8, and what is
// typed goes into the field in the code page; the transcript is UTF-8.
TEST(TtyTerminalCodePage, ShowsAndTakesTheCodePagesLetters) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(TTY_DEMO, {"TTY_DEMO_CODEPAGE=850"}));
  ASSERT_TRUE(tmux.WaitForScreen("Tty Demo f\u00fcr 850")) << tmux.Screen();
  tmux.Keys({"Tab"});
  tmux.Type("f\u00fcr\u5c0f");  // the last the code page lacks: it is not taken
  EXPECT_TRUE(tmux.WaitForScreen("f\u00fcr_____")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitForTranscript("text 400 403 f\u00fcr")) << tmux.Transcript();
  tmux.Keys({"Enter"});
  EXPECT_TRUE(tmux.WaitForScreen("Chosen: name=f\u00fcr")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitForTranscript("title 400 Tty Demo f\u00fcr 850")) << tmux.Transcript();
}

// A terminal that cannot place the cursor gets a message, not a blank
// screen waiting for keys.
TEST(TtyTerminalUnfit, NamesWhatIsMissingAndTheOtherDisplays) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  for (const char* term : {"TERM=dumb", "TERM="}) {
    SCOPED_TRACE(term);
    TmuxSession tmux;
    ASSERT_TRUE(tmux.Start(TTY_DEMO, {term}, 200));
    ASSERT_TRUE(tmux.WaitForExit()) << tmux.Screen();
    EXPECT_EQ(tmux.ExitStatus(), "4");
    std::string screen = tmux.ScreenAndHistory();
    EXPECT_NE(screen.find(std::string(term) == "TERM=" ? "TERM is not set" : "TERM=dumb cannot place the cursor"),
              std::string::npos)
        << screen;
    EXPECT_NE(screen.find("TARVEN_DISPLAY=gui"), std::string::npos) << screen;
  }
}

TEST(TtyTerminalExit, GivesTheTerminalBack) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(TTY_DEMO, {}));
  ASSERT_TRUE(tmux.WaitForScreen("Tty Demo"));
  // tmux reports 1 while the program draws on the terminal's alternate screen, and 0 once the
  // normal one is back.
  EXPECT_EQ(tmux.Query("#{alternate_on}"), "1");
  // The focus goes from the list to the entry field, to Show, to Done.
  tmux.Keys({"Tab", "Tab", "Tab", "Enter"});  // Done
  // The status is empty until the program has ended, so it is read only after this wait.
  ASSERT_TRUE(tmux.WaitForExit()) << tmux.Screen();
  EXPECT_EQ(tmux.ExitStatus(), "0");
  EXPECT_EQ(tmux.Query("#{alternate_on}"), "0") << "the screen was not given back";
  EXPECT_TRUE(tmux.WaitForTranscript("demo command 405"));
}

// The program in the pane: the shell's child.
static std::string PaneProgram(const TmuxSession& tmux) {
  std::string shell = tmux.Query("#{pane_pid}");
  std::ifstream children("/proc/" + shell + "/task/" + shell + "/children");
  std::string pid;
  children >> pid;
  return pid;
}

TEST(TtyTerminalExit, ASignalEndsItAsTheSignalDoesWithTheTerminalGivenBack) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  // Sent to the program alone: Ctrl+C would end the shell that waits to
  // write down its status as well.
  struct Case {
    const char* name;
    int signal;
    const char* status;
  };
  for (const Case& c : {Case{"SIGINT", SIGINT, "130"}, Case{"SIGTERM", SIGTERM, "143"}}) {
    SCOPED_TRACE(c.name);
    TmuxSession tmux;
    ASSERT_TRUE(tmux.Start(TTY_DEMO, {}));
    ASSERT_TRUE(tmux.WaitForScreen("Tty Demo"));
    std::string pid = PaneProgram(tmux);
    ASSERT_FALSE(pid.empty());
    kill(std::stoi(pid), c.signal);
    ASSERT_TRUE(tmux.WaitForExit()) << tmux.Screen();
    EXPECT_EQ(tmux.ExitStatus(), c.status) << "not ended by the signal";
    EXPECT_EQ(tmux.Query("#{alternate_on}"), "0") << "the screen was not given back";
  }
}

}  // namespace

namespace {

TEST(TtyTerminalBitmap, DrawsInHalfBlocksWithColoursElseLeavesThePlaceBlank) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    std::vector<std::string> env;
    bool drawn;
  };
  const Case cases[] = {
      {{}, true},
      {{"TERM=vt100"}, false},          // no colours
      {{"LANG=C", "LC_ALL=C"}, false},  // no UTF-8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env.empty() ? "colours and UTF-8" : c.env.front());
    TmuxSession tmux;
    ASSERT_TRUE(tmux.Start(TTY_DEMO, c.env));
    ASSERT_TRUE(tmux.WaitForScreen("Pick colours")) << tmux.Screen();
    if (c.drawn) {
      EXPECT_TRUE(tmux.WaitForScreen("\u2580\u2580\u2580")) << tmux.Screen();
    } else {
      // Nothing stands for the picture: no half blocks, no words about it.
      EXPECT_TRUE(tmux.WaitForScreen("Done")) << tmux.Screen();
      EXPECT_EQ(tmux.Screen().find("\u2580"), std::string::npos) << tmux.Screen();
    }
    EXPECT_EQ(tmux.Screen().find("bitmap"), std::string::npos) << tmux.Screen();
  }
}

TEST(TtyTerminalMouse, ClicksPickLinesAndPressButtons) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(TTY_DEMO, {}));
  ASSERT_TRUE(tmux.WaitForScreen("[ ] Blue"));
  struct Click {
    const char* target;
    const char* screen;
    const char* transcript;
  };
  // The hint above the buttons names Show too: the button is the lowest one.
  const Click clicks[] = {
      {"Blue", "[x] Blue", "input select 400 402 2 1"},
      {"Red", "[x] Red", "input select 400 402 0 1"},
      {"Blue", "[ ] Blue", "input select 400 402 2 0"},
      {"Show", "Chosen: Red name=", "demo command 404"},
  };
  // The order matters: Blue is picked, Red is picked, Blue is dropped again, and so Show reports
  // Red alone.
  for (const Click& click : clicks) {
    SCOPED_TRACE(click.target);
    int row, col;
    // The place is looked up before each click, and row is -1 if the text is not on the screen.
    tmux.Find(click.target, &row, &col, true);
    ASSERT_GE(row, 0) << tmux.Screen();
    tmux.Click(row, col);
    EXPECT_TRUE(tmux.WaitForScreen(click.screen)) << tmux.Screen();
    EXPECT_TRUE(tmux.WaitForTranscript(click.transcript)) << tmux.Transcript();
  }
}

TEST(TtyTerminalResize, RedrawsForTheNewSizeWithNothingCut) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(TTY_DEMO, {}));
  ASSERT_TRUE(tmux.WaitForScreen("Tty Demo"));
  // The title's offset in its screen line, in bytes. On the first line there is no line feed
  // before it, so the offset counts from the start of the text.
  auto titleColumn = [&] {
    std::string screen = tmux.Screen();
    size_t at = screen.find("Tty Demo");
    size_t lineStart = screen.rfind('\n', at);
    return at - (lineStart == std::string::npos ? 0 : lineStart + 1);
  };
  size_t before = titleColumn();
  tmux.Resize(132, 43);
  // The redraw comes some time after the resize, so the title is polled until it has moved right,
  // as it does when the dialog is placed anew in 132 columns.
  EXPECT_TRUE(TmuxSession::WaitFor([&] { return titleColumn() > before; })) << tmux.Screen();
  for (const char* text : {"Pick colours and press Show", "[ ] Blue", "Show", "Done", "Ask"})
    EXPECT_NE(tmux.Screen().find(text), std::string::npos) << text << "\n" << tmux.Screen();
}

}  // namespace
