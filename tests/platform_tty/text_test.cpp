// Texts into lines of cells, and the part of a list that is in view.
#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "platform/display/tty.h"

namespace {

TEST(TtyWrap, BreaksAtWordsLineFeedsAndOverlongWords) {
  struct Case {
    const char* text;
    int width;
    bool wordBreak;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"short", 10, true, {"short"}},
      {"one two three", 7, true, {"one two", "three"}},
      {"first\nsecond", 20, true, {"first", "second"}},
      {"line\r\nnext", 20, false, {"line", "next"}},
      {"abcdefghijkl", 5, true, {"abcde", "fghij", "kl"}},
      {"cut off here", 6, false, {"cut of"}},
      {"", 5, true, {""}},
      {"text", 0, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TtyWrap(c.text, c.width, c.wordBreak), c.lines);
  }
}

// Code page bytes reach the terminal as their characters' UTF-8, never as
// bytes a terminal takes for a control sequence.
TEST(TtyPrintable, KeepsControlSequencesOffTheTerminalAndShowsTheCodePage) {
  struct Case {
    const char* text;
    unsigned codePage;
    bool unicode;
    const char* shown;
  } cases[] = {
      {"Install \x1b]2;owned\x07 now", 850, true, "Install ?]2;owned? now"},
      {"C:\\SAMPLE ~ [x]", 850, true, "C:\\SAMPLE ~ [x]"},
      {"f\x81r caf\x82 \x9b" "31m\x7f", 850, true, "f\u00fcr caf\u00e9 \u00f8" "31m?"},
      {"\x9d\xa2" "d\xab", 852, true, "\u0141\u00f3d\u017a"},
      {"\xd5", 857, true, "?"},                       // a byte 857 has no character for
      {"f\x81r \x9b", NoCodePage, true, "f?r ?"},    // an installer that tells no code page
      {"f\x81r", 850, false, "f?r"},                  // a terminal that cannot show it
  };
  for (const Case& c : cases) EXPECT_EQ(TtyPrintable(c.text, c.codePage, c.unicode), c.shown) << c.text;
}

TEST(TtyListTop, KeepsTheCursorLineInView) {
  struct Case {
    LONG cursor, count;
    int rows;
    LONG top;
  };
  const Case cases[] = {
      {0, 3, 5, 0},   {-1, 0, 5, 0},  // everything fits, or nothing to show
      {4, 10, 5, 0},  {5, 10, 5, 1},  // the cursor on the last visible line, then one below
      {9, 10, 5, 5},  {3, 10, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TtyListTop(c.cursor, c.count, c.rows), c.top) << c.cursor << "/" << c.count;
}

}  // namespace
