// The desktop objects of the chosen system as the tools read them.
#pragma once

#include <string>

// Every object, one a line, as EmuListObjects writes them (in the system's
// code page but for the tabs and escapes, which are ASCII in every page).
// 0 when the objects cannot be read.
int ReadObjectListing(std::string* listing);
