// Reading coded width lists straight from a bit buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ace/bitinput.h"
#include "ace/blockreader.h"
#include "ace/hufftables.h"
#include "ace/lz77.h"
#include "tests/ace/archivemaker.h"

class CodeWidths : public testing::Test {
 protected:
  void SetUp() override { BitBuffer = Words.data(); }
  void TearDown() override { BitBuffer = nullptr; }
  // Starts the bit reader on the written bits; nothing is left to refill from.
  void Load(const BitWriter& bits) {
    std::fill(Words.begin(), Words.end(), 0);
    std::copy(bits.Words.begin(), bits.Words.end(), Words.begin());
    DataRemaining = 0;
    WordPos = 0;
    BitPos = 0;
    BitWindow = Words[0];
  }
  std::vector<uint32_t> Words = std::vector<uint32_t>(BitBufferWords);
};

// Width modulus 0: the only width symbol is the run, one bit long.
static void PutRunOnlyHeader(BitWriter& bits, unsigned last) {
  bits.Put(last, 9);
  bits.Put(0, 4);  // base
  bits.Put(0, 4);  // modulus
  bits.Put(1, 3);  // width of the run symbol
}

TEST_F(CodeWidths, RunsFillToTheClampedLastSymbolAndStopThere) {
  struct Case {
    unsigned LastField;
    unsigned HighestLast;
    unsigned Runs;      // runs of 19 needed to cover entries 0..min(last, highest)
  } cases[] = {
      {300, 282, 15},   // taken as 282: 283 entries
      {5, 282, 1},      // one run of 19 cut at entry 5
      {18, 255, 1},     // exactly one full run
      {19, 255, 2},
  };
  for (const Case& c : cases) {
    BitWriter bits;
    PutRunOnlyHeader(bits, c.LastField);
    for (unsigned r = 0; r < c.Runs; r++) {
      bits.Put(0, 1);
      bits.Put(15, 4);
    }
    bits.Put(0x5A5A, 15);  // what follows the list
    Load(bits);
    std::vector<uint8_t> widths(MainSymbolLast + 1, 7);
    ASSERT_TRUE(ReadCodeWidths(MainTableBits, MainTable, widths.data(), c.HighestLast)) << c.LastField;
    EXPECT_EQ(ReadBits(15), 0x5A5Au) << "list of last symbol " << c.LastField << " read past its end";
    unsigned used = 0;
    for (unsigned s = 0; s < c.HighestLast; s++) used += widths[s] != 0;
    EXPECT_LE(used, 1u) << "only the builder's one-bit symbol may have a width";
    // With no symbol used, one symbol fills the whole table, the highest
    // one included where the list reaches it (its width before is gone).
    EXPECT_EQ(std::count(MainTable, MainTable + DecodeTableSize, MainTable[0]), DecodeTableSize) << c.LastField;
  }
}

// Each width is a delta from the one before, modulo the width modulus, and
// the base is added to every width that is not 0.
TEST_F(CodeWidths, DeltasAndBaseGiveTheWidths) {
  BitWriter bits;
  PutCodeWidths(bits, {0, 3, 5, 0, 9, 9, 2}, 1);
  bits.Put(0x1234, 15);
  Load(bits);
  std::vector<uint8_t> widths(MainSymbolLast + 1);
  ASSERT_TRUE(ReadCodeWidths(MainTableBits, MainTable, widths.data(), MainSymbolLast));
  EXPECT_EQ(std::vector<uint8_t>(widths.begin(), widths.begin() + 7), (std::vector<uint8_t>{0, 3, 5, 0, 9, 9, 2}));
  EXPECT_EQ(ReadBits(15), 0x1234u);
}

// A run of zero deltas repeats the width before it, used or not, and is cut
// at the list's end; a sum of deltas that reaches the modulus wraps to an
// unused width.
TEST_F(CodeWidths, RunsRepeatTheWidthBeforeThem) {
  BitWriter bits;
  bits.Put(9, 9);  // last symbol: ten widths
  bits.Put(2, 4);  // base
  bits.Put(3, 4);  // modulus: deltas 0..2, symbol 3 the run
  for (int s = 0; s < 4; s++) bits.Put(2, 3);  // each width symbol its own two bits
  const unsigned symbols[][2] = {{1, 2}, {2, 2}, {2, 2}, {3, 2}, {0, 4}, {2, 2}, {3, 2}, {15, 4}};
  for (const auto& field : symbols) bits.Put(field[0], field[1]);
  bits.Put(0x2B2B, 15);
  // Read by the loop on local bits and by the careful one.
  for (int fast : {1, 0}) {
    Load(bits);
    BufferedBytes = BitBufferWords * 4;
    FastLoopEnabled = fast;
    std::vector<uint8_t> widths(MainSymbolLast + 1, 7);
    ASSERT_TRUE(ReadCodeWidths(MainTableBits, MainTable, widths.data(), MainSymbolLast));
    EXPECT_EQ(std::vector<uint8_t>(widths.begin(), widths.begin() + 11),
              (std::vector<uint8_t>{3, 0, 4, 4, 4, 4, 4, 3, 3, 3, 0}))
        << (fast ? "fast" : "careful");
    EXPECT_EQ(ReadBits(15), 0x2B2Bu);
  }
  FastLoopEnabled = 1;
}

// The decoder's entries hold what the table of symbols holds, with each
// symbol's width: also where an incomplete code leaves the width-code
// table's symbols in the first entries, or zeros past them.
TEST_F(CodeWidths, EntriesDecodeAsTheTableOfSymbols) {
  struct Case {
    const char* Name;
    std::vector<uint8_t> Widths;
  };
  std::vector<uint8_t> oneSymbol(21), twoSymbols(40), complete(16, 4);
  oneSymbol[20] = 6;   // 32 of the first 128 entries
  twoSymbols[3] = 3;   // 256 and 128 entries: past the width-code table
  twoSymbols[39] = 4;
  const Case cases[] = {{"one symbol", oneSymbol}, {"two symbols", twoSymbols}, {"complete", complete}};
  for (const Case& c : cases) {
    BitWriter bits;
    PutCodeWidths(bits, c.Widths, 0);
    Load(bits);
    std::vector<uint8_t> widths(MainSymbolLast + 1);
    ASSERT_TRUE(ReadCodeWidths(MainTableBits, MainTable, widths.data(), MainSymbolLast)) << c.Name;
    std::vector<uint16_t> symbols(MainTable, MainTable + DecodeTableSize);
    Load(bits);
    std::vector<uint8_t> entryWidths(MainSymbolLast + 1);
    ASSERT_TRUE(ReadCodeWidths(MainTableBits, LengthTable, entryWidths.data(), MainSymbolLast, MainEntries)) << c.Name;
    ASSERT_EQ(entryWidths, widths) << c.Name;
    for (unsigned e = 0; e < DecodeTableSize; e++) {
      ASSERT_EQ(MainEntries[e] >> EntryWidthBits, symbols[e]) << c.Name << ", entry " << e;
      ASSERT_EQ(MainEntries[e] & EntryWidthMask, widths[symbols[e]]) << c.Name << ", entry " << e;
    }
  }
}
