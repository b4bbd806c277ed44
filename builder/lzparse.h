// What the parsers of the compressor share: the window, the member being
// parsed, the distances the decoder remembers and the tokens not yet coded.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "builder/lzblocks.h"
#include "builder/lzwindow.h"

struct LzLevel {
  int tries;       // candidates tried per position
  int niceLength;  // a match this long is taken without looking further
  bool lazy;       // look one byte ahead for a better match
  int splitDepth;  // how often a block may be halved when that is cheaper
  bool optimal;    // choose the tokens by their cost in bits
};

struct LzParse {
  LzWindow window;
  LzLevel level;
  // Buffer indices, valid while one piece is parsed (no slide meanwhile).
  size_t end = 0;           // after the member's last byte in the buffer
  size_t historyStart = 0;  // matches reach back no further
  RecentDistanceList recent{};  // the decoder's distances, most recent first
  std::vector<LzToken> tokens;
  // Bits of each symbol in the block coded last, for the cost-driven parse.
  std::array<uint8_t, MainSymbols> mainBits{};
  std::array<uint8_t, LengthSymbols> lengthBits{};

  size_t Lowest(size_t i) const {
    size_t reach = i > LzMaxBack ? i - LzMaxBack : 0;
    return reach > historyStart ? reach : historyStart;
  }
  int Room(size_t i) const { return static_cast<int>(end - i < LzMaxMatch ? end - i : LzMaxMatch); }
};

// Tokens for the bytes from i on, stopping at the first token boundary at
// or after stop; returns that boundary.
size_t OptimalParse(LzParse& parse, size_t i, size_t stop);

// Sets the symbol costs from the widths of the block just written.
void TakeBlockCosts(LzParse& parse, const BlockWidths& widths);
