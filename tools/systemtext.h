// What a user types and reads is UTF-8; the system keeps its names, its log
// and its objects in its own code page.
#pragma once

#include <string>

// typed (UTF-8) in the system's code page; 0 when the page has no letter
// for one of its characters (then nothing on the system bears that name).
int TypedInSystemCodePage(const std::string& typed, std::string* stored);

// Text of the system (its code page) for the terminal, in UTF-8.
std::string ShownFromSystem(const std::string& text);
