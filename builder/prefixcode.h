// Prefix codes as the installer's decoder builds them from code widths.
#pragma once

#include <cstdint>
#include <vector>

// Code widths for the given symbol frequencies, none above maxWidth; 0 for a
// symbol that never occurs. A lone used symbol gets width 1, which is what
// the decoder gives it whatever width it is sent.
std::vector<uint8_t> LimitedCodeWidths(const std::vector<uint32_t>& frequencies, int maxWidth);

// The code of every symbol 0..widths.size()-1 in the decoder's table of
// tableBits bits, built with the last symbol widths.size()-1. The decoder
// orders symbols of one width by its own quicksort, and the symbol that
// ends up later gets the lower code; this reproduces that order exactly.
std::vector<uint32_t> DecoderCodes(const std::vector<uint8_t>& widths, int tableBits);
