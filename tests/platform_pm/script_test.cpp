// The script display, end to end: a small program of the test's own runs
// under TARVEN_DISPLAY=script:FILE as a child process, with a transcript.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pmtest.h"

namespace {

struct ChildRun {
  // Stays -1 when the command did not exit normally, which no expected code equals.
  int code = -1;
  std::string out, err, transcript, recording;
};

// A file that cannot be opened reads as an empty string, so a run that wrote no recording needs no
// special case.
std::string Slurp(const std::string& path) {
  std::ifstream file(path);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

// A directory of the run's own, removed when the run has been read.
struct RunDir {
  std::string path;
  RunDir() {
    // mkdtemp replaces the six X's in place, so after the call pattern itself holds the name of
    // the new directory.
    std::string pattern = testing::TempDir() + "pm_script_XXXXXX";
    path = mkdtemp(pattern.data()) ? pattern : "";
  }
  ~RunDir() {
    // The overload with an error code is used so that a failed removal does not throw out of the
    // destructor.
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

// Runs the child with the script as its display, or with display as the
// setting TARVEN_DISPLAY (nullptr: unset), recording the run; env adds
// settings. Steps that are
// to time out are given a short timeout, the others a long one, so that a
// loaded machine does not turn a wait into a failure.
ChildRun RunChild(const std::string& script, const std::string& env = "TARVEN_SCRIPT_TIMEOUT=10",
                  const char* display = "") {
  // Lives until the function returns, so the files below are read before the directory is removed.
  RunDir runDir;
  const std::string& dir = runDir.path;
  // The temporary stream is closed at the end of this statement, so the whole script is on disk
  // before the child starts.
  std::ofstream(dir + "/steps") << script;
  // An empty display, the default, selects the script just written; a null one has env remove the
  // variable, also when the tests themselves were started with it set.
  std::string setting = !display ? "-u TARVEN_DISPLAY"
                        : *display ? std::string("TARVEN_DISPLAY=") + display
                                   : "TARVEN_DISPLAY=script:" + dir + "/steps";
  // env comes after the settings made here, and the last assignment of a name wins: that is how a
  // test can replace TARVEN_RECORD. It is pasted in unquoted, so it may hold several settings
  // separated by blanks.
  std::string command = "env " + setting + " TARVEN_TRANSCRIPT=" + dir + "/transcript TARVEN_RECORD=" + dir +
                        "/recording " + env + " " SCRIPT_CHILD " </dev/null >" + dir + "/out 2>" + dir + "/err";
  ChildRun run;
  int status = std::system(command.c_str());
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = Slurp(dir + "/out");
  run.err = Slurp(dir + "/err");
  run.transcript = Slurp(dir + "/transcript");
  run.recording = Slurp(dir + "/recording");
  return run;
}

// The expected messages quote this value as "0.5 s"; a change here has to be made there too.
const char* const Short = "TARVEN_SCRIPT_TIMEOUT=0.5";

// Matches whole lines only: "exit 4" is not found in "exit 42". The line break put in front lets
// the first line match; the last one must end in a line break of its own.
bool HasLine(const std::string& text, const std::string& line) {
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

TEST(ScriptDisplay, CarriesOutEveryKindOfStepAndWritesTheTranscript) {
  // Steps are numbered by their line in the script, comments included, so the select on the second
  // line is step 2 in the transcript. List lines count from 0: cursor 1 is the second drive.
  ChildRun run = RunChild(
      "# a person's choices\n"
      "select 100 103 0 2\n"
      "cursor 100 108 1   # the second drive\n"
      "type 100 104 hello world\n"
      "press 100 109\n"
      "press 100 105\n"
      "answer yes Delete\n"
      "press 100 101\n");
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "result 1 selected 0,2 cursor 1 text hello worl answer 6\n") << "typing stops at the limit of 10";
  // Each line is looked for on its own, so the order of the transcript is not checked.
  for (const char* line : {
           "display script",
           "title 100 Child\\nTitle",
           "dialog-open 100",
           "enable 100 102 1",
           "select 100 108 1 1",
           "arm 100 110 40",
           "item 100 103 Base",
           "input select 100 103 0 1",
           "step 2 select 100 103 0 2",
           "step 3 cursor 100 108 1",
           "text 100 104 hello worl",
           "beep 100 200",
           "msgbox-open 0x5034 \"Child\" \"Delete the files?\"",
           "msgbox 0x5034 \"Delete the files?\" -> 6",
           "step 8 press 100 101",
           "dialog-close 100 1",
           "exit 0",
       })
    EXPECT_TRUE(HasLine(run.transcript, line)) << line << "\n" << run.transcript;
}

TEST(ScriptDisplay, CloseEndsTheDialogThroughItsProcedure) {
  ChildRun run = RunChild("close 100\n");
  EXPECT_EQ(run.code, 0) << run.err;
  // Two blanks follow "selected" and "text" because nothing was selected or typed; the empty value
  // leaves its separators behind.
  EXPECT_EQ(run.out, "result 3 selected  cursor 0 text  answer 0\n");
}

TEST(ScriptDisplay, TheMarkedFormActsWhileAThreadIsBusy) {
  ChildRun marked = RunChild("press 100 106\npress! 100 107\n");
  EXPECT_EQ(marked.code, 0) << marked.err;
  EXPECT_EQ(marked.out.substr(0, 8), "result 2");

  // Button 106 sets a thread to work that gives no sign of progress. The plain press waits for it
  // and gives up after the short timeout, where the marked one above went ahead.
  ChildRun waiting = RunChild("press 100 106\npress 100 107\n", Short);
  EXPECT_EQ(waiting.code, 4);
  EXPECT_NE(waiting.err.find("line 2: the program did not come to rest while nothing happened for 0.5 s"), std::string::npos)
      << waiting.err;
}

// A step waits as long as the program works, however much longer than the
// timeout that takes; only a stretch without any sign of work ends it.
TEST(ScriptDisplay, AStepWaitsThroughALongBusyStretch) {
  struct Case {
    const char* script;
    const char* shows;
  };
  // Both posted messages and written output count as signs of work, so step 2 outlasts the 0.5 s
  // timeout and is carried out once the worker is done.
  const Case cases[] = {
      {"press 100 111\npress 100 101\n", "a worker that posts progress messages"},
      {"press 100 112\npress 100 101\n", "a worker that only writes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    ChildRun run = RunChild(c.script, Short);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "result 1 selected  cursor 0 text  answer 0\n");
    EXPECT_TRUE(HasLine(run.transcript, "step 2 press 100 101")) << run.transcript;
  }
}

TEST(ScriptDisplay, AStepThatCannotBeDoneEndsTheProgramWithCode4NamingItsLine) {
  struct Case {
    const char* script;
    const char* message;
    // Cases that wait for something that does not appear override this with Short; the others fail
    // without waiting out the timeout.
    const char* env = "TARVEN_SCRIPT_TIMEOUT=10";
  };
  const Case cases[] = {
      {"press 999 1\n", "line 1: dialog 999 did not appear while nothing happened for 0.5 s; on the screen: dialog 100 \"Child\\nTitle\"",
       Short},
      {"\n# comment\npress 100 102\n", "line 3: control 102 of dialog 100 is disabled"},
      {"press 100 555\n", "line 1: dialog 100 has no control 555"},
      {"type 100 101 x\n", "line 1: control 101 of dialog 100 is not an entry field"},
      {"select 100 103 7\n", "line 1: the list has no line 7"},
      {"press 100 105\nanswer yes Format\n", "line 2: the message box says \"Delete the files?\""},
      {"press 100 105\nanswer ok\n", "line 2: the message box has no button for that answer"},
      {"answer yes\n", "line 1: no message box appeared while nothing happened for 0.5 s", Short},
      {"select 100 103 1\n", "line 1: the script has ended, but dialog 100 waits for input"},
      {"press 100 105\n",
       "line 1: the script has ended, but a message box waits for input; on the screen: dialog 100 \"Child\\nTitle\", "
       "message box \"Delete the files?\""},
      {"", "line 0: the script has ended, but dialog 100 waits for input"},
      {"press 100 101\nwiggle 100\n", "line 2: unknown step \"wiggle\""},
      {"cursor 100 108 0 1\n", "line 1: cursor takes one line number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    ChildRun run = RunChild(c.script, c.env);
    EXPECT_EQ(run.code, 4);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_TRUE(HasLine(run.transcript, "exit 4")) << run.transcript;
  }
}

// The steps of a recording, without its heading.
std::string StepsOf(const std::string& recording) {
  // A recording without a line break has no steps, and gives an empty string.
  size_t heading = recording.find('\n');
  return heading == std::string::npos ? "" : recording.substr(heading + 1);
}

TEST(ScriptRecording, WritesTheStepsThatRepeatTheRun) {
  struct Case {
    const char* name;
    const char* script;
    const char* recorded;
  };
  const Case cases[] = {
      {"each step as it was", "select 100 103 0 2\ncursor 100 108 1\ntype 100 104 abc\npress 100 101\n",
       "select 100 103 0 2\ncursor 100 108 1\ntype 100 104 abc\npress 100 101\n"},
      {"steps that lead up to a later one collapse into it",
       "type 100 104 a\ntype 100 104 ab\ncursor 100 108 1\ncursor 100 108 0\nselect 100 103 1\n"
       "select 100 103 0 2\npress 100 101\n",
       "type 100 104 ab\ncursor 100 108 0\nselect 100 103 0 2\npress 100 101\n"},
      {"a list left with no line selected, its cursor where it was", "select 100 103 1\nselect 100 103\npress 100 101\n",
       "select 100 103\ncursor 100 103 1\npress 100 101\n"},
      {"a text a plain step would cut, quoted", "type 100 104 \"a #b \"\npress 100 101\n",
       "type 100 104 \"a #b \"\npress 100 101\n"},
      {"a message box's answer with its text", "press 100 105\nanswer yes\npress 100 101\n",
       "press 100 105\nanswer yes Delete the files?\npress 100 101\n"},
      {"input while another thread works in the marked form", "press 100 106\npress! 100 107\n",
       "press 100 106\npress! 100 107\n"},
      {"closing the dialog", "close 100\n", "close 100\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChildRun run = RunChild(c.script);
    ASSERT_EQ(run.code, 0) << run.err;
    // rfind from position 0 can match only at the start, so this asks whether the recording begins
    // with the heading.
    EXPECT_EQ(run.recording.rfind("# Recorded from a run in the script display", 0), 0u) << run.recording;
    EXPECT_EQ(StepsOf(run.recording), c.recorded);
    // The recording is replayed as it stands, its heading being a comment to the script reader.
    // Equal output shows that collapsed steps still lead to the same result.
    ChildRun again = RunChild(run.recording);
    EXPECT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(again.out, run.out);
  }
}

TEST(ScriptRecording, ARecordingThatCannotBeWrittenLeavesTheRunAlone) {
  // This second TARVEN_RECORD overrides the one RunChild sets. The failure is reported on the
  // error output, while the exit code and the result stay those of a normal run.
  ChildRun run = RunChild("press 100 101\n", "TARVEN_SCRIPT_TIMEOUT=10 TARVEN_RECORD=/nonexistent/recording");
  EXPECT_EQ(run.code, 0);
  EXPECT_NE(run.err.find("cannot write the recording /nonexistent/recording"), std::string::npos) << run.err;
  EXPECT_EQ(run.out.substr(0, 8), "result 1");
}

TEST(ScriptDisplay, WithoutAUsableDisplayTheProgramRefusesWithCode4) {
  struct Case {
    const char* display;
    const char* message;
  };
  const Case cases[] = {
      {nullptr, "TARVEN_DISPLAY=script:FILE"},
      {"script:/nonexistent/steps", "cannot read the script"},
      {"plotter", "there is no display named \"plotter\""},
  };
  for (const Case& c : cases) {
    // A null pointer cannot be printed as a string, so the unset case gets a word of its own.
    SCOPED_TRACE(c.display ? c.display : "unset");
    // The script is written but not used here, since none of these settings points to it.
    ChildRun run = RunChild("press 100 101\n", "TARVEN_SCRIPT_TIMEOUT=10", c.display);
    EXPECT_EQ(run.code, 4);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << "no dialog ran";
  }
}

}  // namespace
