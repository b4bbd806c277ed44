// Lines cut to their room with an ellipsis, the status line keeping its count.
#include <gtest/gtest.h>

#include "platform/display/fittext.h"

namespace {

TEST(FitLine, CutsWithAnEllipsisAndKeepsACountWithItsWords) {
  struct Case {
    const char* text;
    int width;
    const char* ellipsis;
    const char* shown;
  };
  const char* status = "Copying Files for Sample extras and tools 2/3, Press Cancel to Abort.";
  const Case cases[] = {
      {"Sample 1.0", 10, "\u2026", "Sample 1.0"},                    // fits
      {"Sample extras", 10, "\u2026", "Sample ex\u2026"},            // one cell for the ellipsis
      {"Sample extras", 10, "...", "Sample..."},                     // no blank before the dots
      {status, 50, "\u2026", "Copying Files for Sam\u2026 2/3, Press Cancel to Abort."},
      {status, 29, "\u2026", "\u2026 2/3, Press Cancel to Abort."},
      {status, 20, "\u2026", "Copying Files for S\u2026"},        // not even the count fits
      {"Drive C: 1/2 of a disk", 15, "\u2026", "\u2026 1/2 of a disk"},
      {"Drive C: 1/2 of a disk", 14, "\u2026", "Drive C: 1/2\u2026"},
      {"A:/B and more words here", 10, "\u2026", "A:/B and\u2026"},  // no count
      {"Sample", 2, "...", ""},                                      // not even the dots
      {"\u5c0f\u5de5\u5177 \u5b89\u88c5\u7a0b\u5e8f", 6, "\u2026", "\u5c0f\u5de5\u2026"},  // two cells each, none cut in half
      {"f\u00fcr extras", 5, "\u2026", "f\u00fcr\u2026"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PmFitLine(c.text, c.width, PmCellsOf, c.ellipsis), c.shown) << c.text << " in " << c.width;
}

// Cells as a terminal gives them: East Asian wide characters take two,
// combining marks none.
TEST(FitLine, CellsCountWideCharactersTwiceAndCombiningMarksNever) {
  const std::pair<const char*, double> cases[] = {
      {"f\u00fcr", 3},                       // one a character, not a byte
      {"\u5c0f\u5de5\u5177", 6},           // wide
      {"Cafe\u0301", 4},                     // e and its combining acute in one cell
      {"\u2026", 1},                         // ambiguous width counts narrow
      {"\xc3", 1},                           // a broken byte is one mark
  };
  for (const auto& [text, cells] : cases) EXPECT_EQ(PmCellsOf(text), cells) << text;
}

}  // namespace
