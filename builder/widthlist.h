// Sending a list of code widths the way the decoder reads it: the last
// symbol, WidthBase, WidthModulus, the widths of the width code, then the
// width code's symbols (deltas modulo WidthModulus, runs of repeats).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "builder/bitwriter.h"

// Widths of the width code's own symbols are sent in 3 bits.
inline constexpr int WidthCodeMaxWidth = 7;

// widths[s] for symbols 0..widths.size()-1, each 0..15. The list is cut
// after the last used symbol. Returns the bits written.
uint64_t WriteCodeWidths(BitWriter& out, const std::vector<uint8_t>& widths);

// About the bits WriteCodeWidths would take, from one likely base and
// modulus instead of the search over all of them.
uint64_t EstimateCodeWidthsBits(const std::vector<uint8_t>& widths);

// The symbols the decoder reads from the list: widths.size() minus the
// unused tail, at least one.
size_t SentWidthCount(const std::vector<uint8_t>& widths);
