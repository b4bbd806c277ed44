// How many terminal cells a text of UTF-8 takes: East Asian wide characters
// two, combining marks none, every other character one.
#pragma once

#include <string>

// The cells of one character (a Unicode code point).
int CharacterCells(unsigned character);

// The cells of a whole text; a malformed byte takes one, as its U+FFFD.
size_t TextCells(const std::string& text);
