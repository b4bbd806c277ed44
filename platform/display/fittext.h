// A line of text cut to the room it has, the same way in every display.
#pragma once

#include <string>

// How much room a text takes: cells in the text display, pixels in the
// graphical one.
using PmMeasure = double (*)(const std::string& text);

// The line whole when it fits width, else cut so that it ends in ellipsis
// ("…", or "..." where it cannot be shown), with no blank before it, and its
// beginning stays readable. A line that ends in a count with its words after
// it ("Copying Files for Sample 2/3, Press Cancel to Abort.") loses the end
// of what stands before the count instead, so the count and what follows it
// stay. "" when not even the ellipsis fits.
std::string PmFitLine(const std::string& text, double width, PmMeasure measure, const std::string& ellipsis);

// The cells a text takes in a terminal: two a wide character of UTF-8,
// none a combining mark, one any other (TextCells).
double PmCellsOf(const std::string& text);
