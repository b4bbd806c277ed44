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
  };
  for (const Case& c : cases)
    EXPECT_EQ(PmFitLine(c.text, c.width, PmCellsOf, c.ellipsis), c.shown) << c.text << " in " << c.width;
}

}  // namespace
