// Texts into lines of cells, and the part of a list that is in view.
#include <gtest/gtest.h>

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

TEST(TtyPrintable, KeepsControlSequencesAndCodePageBytesOffTheTerminal) {
  EXPECT_EQ(TtyPrintable("Install \x1b]2;owned\x07 now"), "Install ?]2;owned? now");
  EXPECT_EQ(TtyPrintable("caf\x82 \x9b" "31m\x7f"), "caf? ?31m?");
  EXPECT_EQ(TtyPrintable("C:\\SAMPLE ~ [x]"), "C:\\SAMPLE ~ [x]");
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
