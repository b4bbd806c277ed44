// The symbols of a method-1 stream and their coding into blocks: each block
// sends its two code-width lists, its symbol count and its symbols.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ace/recentdistances.h"
#include "builder/bitwriter.h"

inline constexpr int MainSymbols = 283;    // literals, 4 repeats, 23 distance classes
inline constexpr int LengthSymbols = 256;
inline constexpr int CodeTableBits = 11;
inline constexpr uint32_t MaxBlockSymbols = 32767;  // the 15-bit count

struct LzToken {
  uint16_t main;       // MainCode symbol
  uint8_t length;      // LengthCode symbol, for symbols 256 and up
  uint8_t extraBits;   // distance bits behind a new-distance symbol
  uint32_t extra;
};

inline LzToken LiteralToken(unsigned char c) { return {c, 0, 0, 0}; }

// A match of length bytes at coded distance d (the match starts d + 1
// bytes back), sent as the k-th most recent distance (0..3) or, for k < 0,
// as a new distance. The caller keeps length within the symbol's range.
LzToken RepeatToken(int k, int length);
LzToken DistanceToken(uint32_t d, int length);

// Shortest match a new coded distance d may carry, and the longest.
inline int MinLengthFor(uint32_t d) { return static_cast<int>(NewLengthBase(d)); }
inline int MaxLengthFor(uint32_t d) { return MinLengthFor(d) + 255; }
inline int RepeatMinLength(int k) { return static_cast<int>(ReuseLengthBase(static_cast<unsigned>(k))); }
inline int RepeatMaxLength(int k) { return RepeatMinLength(k) + 255; }

// The code widths a block was sent with.
struct BlockWidths {
  std::vector<uint8_t> main, length;
};

// Codes one block of 1..MaxBlockSymbols tokens.
BlockWidths WriteBlock(BitWriter& out, const LzToken* tokens, size_t count);

// Bits the block would take, tables included; the tables' share is a close
// estimate, which is all a choice between block boundaries needs.
uint64_t BlockCost(const LzToken* tokens, size_t count);
