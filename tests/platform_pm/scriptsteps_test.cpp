// Reading scripts: each verb's words, comments, the '!' form, and the
// faults a line can have.
#include "platform/display/scriptsteps.h"

#include <gtest/gtest.h>

#include "platform/display/transcript.h"
#include "platform/pm.h"

namespace {

// EXPECT_ is used because googletest's ASSERT_ macros return nothing and so cannot stand in a
// function with a result. After a failed parse the caller gets a default step and its own checks
// go on, instead of an index into an empty vector.
ScriptStep ParseOne(const std::string& line) {
  std::vector<ScriptStep> steps;
  std::string error;
  EXPECT_EQ(ParseScript(line + "\n", &steps, &error), 1) << error;
  EXPECT_EQ(steps.size(), 1u);
  return steps.empty() ? ScriptStep{} : steps[0];
}

TEST(ScriptSteps, EachVerbReadsItsWords) {
  struct Case {
    const char* line;
    ScriptVerb verb;
    bool immediate;
    ULONG dialog, id;
    std::vector<LONG> lines;
    const char* text;
    ULONG answer;
  };
  // Fields a verb does not use are expected to be zero, false or empty, so a value set by mistake
  // shows up. A '#' opens a comment in "press! 256 258   # cancel while copying" but stays text in
  // C:\#1, where no blank stands before it. Quotes count only when they open the text: a "b" keeps
  // both of its marks, and the quoted form turns \\, \", \n and \r into single characters.
  const Case cases[] = {
      {"press 256 260", VerbPress, false, 256, 260, {}, "", 0},
      {"press! 256 258   # cancel while copying", VerbPress, true, 256, 258, {}, "", 0},
      {"select 305 306 0 2 3", VerbSelect, false, 305, 306, {0, 2, 3}, "", 0},
      {"cursor 311 312 1", VerbCursor, false, 311, 312, {1}, "", 0},
      {"type 300 301 C:\\My Apps\\Sample", VerbType, false, 300, 301, {}, "C:\\My Apps\\Sample", 0},
      {"type 300 301", VerbType, false, 300, 301, {}, "", 0},
      {"type 300 301 C:\\#1", VerbType, false, 300, 301, {}, "C:\\#1", 0},
      {"close 305", VerbClose, false, 305, 0, {}, "", 0},
      {"answer yes", VerbAnswer, false, 0, 0, {}, "", MBID_YES},
      {"answer no delete the files", VerbAnswer, false, 0, 0, {}, "delete the files", MBID_NO},
      {"answer ok", VerbAnswer, false, 0, 0, {}, "", MBID_OK},
      {"answer cancel", VerbAnswer, false, 0, 0, {}, "", MBID_CANCEL},
      {"answer retry", VerbAnswer, false, 0, 0, {}, "", MBID_RETRY},
      {"answer-all yes", VerbAnswerAll, false, 0, 0, {}, "", MBID_YES},
      {"answer-all no", VerbAnswerAll, false, 0, 0, {}, "", MBID_NO},
      {"select 305 306", VerbSelect, false, 305, 306, {}, "", 0},
      {"type 300 301 \"C:\\\\My #1 \"  # quoted", VerbType, false, 300, 301, {}, "C:\\My #1 ", 0},
      {"type 300 301 \"say \\\"hi\\\"\\n\\r\"", VerbType, false, 300, 301, {}, "say \"hi\"\n\r", 0},
      {"type 300 301 a \"b\"", VerbType, false, 300, 301, {}, "a \"b\"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptStep step = ParseOne(c.line);
    EXPECT_EQ(step.verb, c.verb);
    EXPECT_EQ(step.immediate, c.immediate);
    EXPECT_EQ(step.dialog, c.dialog);
    EXPECT_EQ(step.id, c.id);
    EXPECT_EQ(step.lines, c.lines);
    EXPECT_EQ(step.text, c.text);
    EXPECT_EQ(step.answer, c.answer);
  }
}

TEST(ScriptSteps, TheOverwriteStepReadsItsAnswer) {
  // The third row must lose its comment before the words are counted; otherwise "# again" would be
  // refused like the "now" of "overwrite all now".
  const std::pair<const char*, ScriptOverwrite> cases[] = {
      {"overwrite all", OverwriteAll}, {"overwrite none", OverwriteNone}, {"overwrite ask # again", OverwriteAsk}};
  for (auto [line, overwrite] : cases) {
    SCOPED_TRACE(line);
    ScriptStep step = ParseOne(line);
    EXPECT_EQ(step.verb, VerbOverwrite);
    EXPECT_EQ(step.overwrite, overwrite);
  }
}

// Whatever a field holds, the step written for it reads back the same text.
TEST(ScriptSteps, TextsWrittenForATypeStepReadBackUnchanged) {
  // Quotes are expected for what a plain text would lose: blanks at the end, a '#' at the start or
  // after a blank, a quote at the start, and line breaks. Leading blanks, and a backslash or quote
  // further in, survive without them.
  const struct {
    const char* text;
    bool quoted;
  } cases[] = {
      {"C:\\APPS\\SAMPLE", false}, {"C:\\#1", false}, {"", false}, {"  leading", false},
      {"trailing ", true}, {"   ", true}, {"C:\\My #1", true}, {"#1", true}, {"\"x\"", true},
      {"two\nlines\r", true}, {"a\\\"b", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string written = ScriptText(c.text);
    EXPECT_EQ(!written.empty() && written[0] == '"', c.quoted) << written;
    // One blank divides the id from the text, so "  leading" gives three blanks after 301 and must
    // come back with two. The comment behind it proves that an unquoted text ends before the
    // blanks leading to '#', which is why "trailing " needs its quotes.
    EXPECT_EQ(ParseOne("type 300 301 " + written + "   # a comment").text, c.text);
  }
}

TEST(ScriptSteps, LineNumbersCountCommentsAndBlankLines) {
  std::vector<ScriptStep> steps;
  std::string error;
  ASSERT_EQ(ParseScript("# steps\n\n   \npress 256 260\n  # more\nclose 256", &steps, &error), 1);
  // ASSERT_ stops the test here, since the checks below index both steps.
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].line, 4);
  EXPECT_EQ(steps[0].source, "press 256 260");
  EXPECT_EQ(steps[1].line, 6) << "the last line needs no line feed";
}

TEST(ScriptSteps, FaultyLinesAreNamed) {
  // Words are judged from left to right: "press x 260" lacks its dialog id although a number
  // follows, while "press 256" lacks only the control id. A sign is no part of an id, so -1 counts
  // as missing. Anything but a comment after the closing quote gives the same message as no
  // closing quote.
  const std::pair<const char*, const char*> cases[] = {
      {"push 256 260", "line 2: unknown step \"push\""},
      {"press 256", "line 2: a control id is missing"},
      {"press x 260", "line 2: a dialog id is missing"},
      {"press 256 260 261", "line 2: too many words"},
      {"close", "line 2: a dialog id is missing"},
      {"select 305 306 1 two", "line 2: select takes line numbers"},
      {"type 300 301 \"C:\\A", "line 2: the quoted text is not closed"},
      {"type 300 301 \"C:\\A\" B", "line 2: the quoted text is not closed"},
      {"overwrite", "line 2: overwrite takes all, none or ask"},
      {"overwrite some", "line 2: overwrite takes all, none or ask"},
      {"overwrite all now", "line 2: too many words"},
      {"cursor 311 312", "line 2: cursor takes one line number"},
      {"answer maybe", "line 2: answer takes yes, no, ok, retry or cancel"},
      {"answer-all ok", "line 2: answer-all takes yes or no"},
      {"press -1 260", "line 2: a dialog id is missing"},
  };
  for (auto [line, message] : cases) {
    SCOPED_TRACE(line);
    std::vector<ScriptStep> steps;
    std::string error;
    EXPECT_EQ(ParseScript(std::string("# first\n") + line + "\npress 1 2\n", &steps, &error), 0);
    EXPECT_EQ(error, message);
  }
}

TEST(Transcript, TextsStayOnOneLine) {
  // Backslashes and line breaks are escaped either way; the flag adds only the escape for quotes,
  // as the two "Overwrite file" rows show. A null text is written as an empty one.
  const struct {
    const char* text;
    bool quoted;
    const char* written;
  } cases[] = {
      {"Copying Files...", false, "Copying Files..."},
      {"C:\\OS2\\INSTALL", false, "C:\\\\OS2\\\\INSTALL"},
      {"one\ntwo\r\n", false, "one\\ntwo\\r\\n"},
      {"Overwrite file \"C:\\A\"?", false, "Overwrite file \"C:\\\\A\"?"},
      {"Overwrite file \"C:\\A\"?", true, "Overwrite file \\\"C:\\\\A\\\"?"},
      {nullptr, true, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TranscriptEscape(c.text, c.quoted), c.written);
}

}  // namespace
