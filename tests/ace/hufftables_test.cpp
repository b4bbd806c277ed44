#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ace/hufftables.h"

// The code each symbol gets: its first table entry as a number of its width;
// "" when no entry holds it.
static std::vector<std::string> CodesFromTable(const std::vector<uint16_t>& table, const std::vector<uint8_t>& widths,
                                               unsigned bits) {
  std::vector<std::string> codes(widths.size());
  for (unsigned e = table.size(); e-- > 0;) {
    if (table[e] == 0xFFFF) continue;
    unsigned w = widths[table[e]];
    std::string code;
    for (unsigned b = w; b-- > 0;) code += ((e >> (bits - w)) >> b) & 1 ? '1' : '0';
    codes[table[e]] = code;
  }
  return codes;
}

struct CodeCase {
  std::vector<uint8_t> Widths;
  unsigned Bits;
  std::vector<std::string> Codes;
};

TEST(BuildDecodeTable, AssignsCodesInTheOrderOfTheSort) {
  const CodeCase cases[] = {
      {{2, 1, 3, 3}, 3, {"10", "0", "110", "111"}},
      {{3, 2, 3, 1}, 3, {"110", "10", "111", "0"}},
      {{3, 3, 3, 3, 3, 3, 3, 3}, 3, {"011", "010", "001", "000", "111", "110", "101", "100"}},
      {{2, 2, 2, 2}, 2, {"00", "01", "10", "11"}},
      {{2, 3, 3, 2, 2}, 3, {"00", "110", "111", "01", "10"}},
      {{0, 2, 0, 2, 1}, 2, {"", "10", "", "11", "0"}},
      {{4, 4, 4, 4, 3, 3, 3, 3, 2}, 4, {"1100", "1101", "1110", "1111", "010", "011", "101", "100", "00"}},
      // full after four codes: the rest get none, and that is no failure
      {{2, 2, 2, 2, 2, 2, 2, 2}, 3, {"11", "10", "01", "00", "", "", "", ""}},
  };
  for (const CodeCase& c : cases) {
    std::vector<uint8_t> widths = c.Widths;
    std::vector<uint16_t> table(1u << c.Bits, 0xFFFF);
    ASSERT_TRUE(BuildDecodeTable(c.Bits, widths.size() - 1, widths.data(), table.data()));
    EXPECT_EQ(CodesFromTable(table, c.Widths, c.Bits), c.Codes) << "case with " << c.Widths.size() << " symbols";
  }
}

// Shortest codes are placed first, so only a width above the table bits can
// overrun the table.
TEST(BuildDecodeTable, OverFullTableFails) {
  const CodeCase cases[] = {
      {{5}, 3, {}},               // one symbol wider than the table
      {{12, 11}, 11, {}},         // a width above the table bits while entries are left
      {{1, 8}, 7, {}},
  };
  for (const CodeCase& c : cases) {
    std::vector<uint8_t> widths = c.Widths;
    std::vector<uint16_t> table(1u << c.Bits, 0);
    EXPECT_FALSE(BuildDecodeTable(c.Bits, widths.size() - 1, widths.data(), table.data()));
  }
}

TEST(BuildDecodeTable, OneOrNoUsedSymbolIsReadWithOneBit) {
  std::vector<uint8_t> one = {0, 0, 3, 0};
  std::vector<uint16_t> table(8, 0xFFFF);
  ASSERT_TRUE(BuildDecodeTable(3, 3, one.data(), table.data()));
  EXPECT_EQ(table[0], 2);
  EXPECT_EQ(table[1], 0xFFFF);
  EXPECT_EQ(one[2], 1);

  std::vector<uint8_t> none = {0, 0, 0, 0};
  ASSERT_TRUE(BuildDecodeTable(3, 3, none.data(), table.data()));
  EXPECT_EQ(std::vector<uint16_t>(table.begin(), table.end()), std::vector<uint16_t>(8, 3));
  EXPECT_EQ(none[3], 1);
}

TEST(SortByWidth, LargestFirstWithItsOwnOrderOfEqualKeys) {
  const uint8_t keys[] = {3, 3, 3, 3, 3, 3, 3, 3};
  for (int k = 0; k < 8; k++) {
    SortKeys[k] = keys[k];
    SortSymbols[k] = (uint16_t)k;
  }
  SortByWidth(0, 7);
  const uint16_t order[] = {4, 5, 6, 7, 0, 1, 2, 3};
  for (int k = 0; k < 8; k++) EXPECT_EQ(SortSymbols[k], order[k]) << k;
}

// The table as the format builds it: the sort of both work arrays, then the
// codes from the shortest width on.
static int ReferenceTable(unsigned bits, std::vector<uint8_t>& widths, std::vector<uint16_t>& table) {
  int n = (int)widths.size() - 1;
  for (int k = 0; k <= n; k++) {
    SortKeys[k] = widths[k];
    SortSymbols[k] = (uint16_t)k;
  }
  if (n != 0) SortByWidth(0, n);
  SortKeys[n + 1] = 0;
  int used = 0;
  while (SortKeys[used] != 0) used++;
  if (used < 2) widths[SortSymbols[0]] = 1;
  if (used == 0) used = 1;
  unsigned size = 1u << bits, p = 0;
  for (int k = used - 1; k >= 0 && p < size; k--) {
    unsigned w = SortKeys[k], span = w > bits ? size + 1 : 1u << (bits - w);
    if (p + span > size) return 0;
    for (unsigned e = 0; e < span; e++) table[p + e] = SortSymbols[k];
    p += span;
  }
  return 1;
}

// The decoder sorts only the used widths and passes runs of unused ones
// together; its codes must be those of the format's sort on every mix: few
// used among many unused (a small member's literals), runs of either kind,
// all used, one or none used, and lists too full for the table.
TEST(BuildDecodeTable, CodesAreThoseOfTheFormatsSortOnEveryMixOfUsedAndUnusedWidths) {
  struct Mix {
    unsigned Symbols;
    unsigned UsedPercent;
    unsigned WidestWidth;
    unsigned RunLength;  // widths come in runs of this many of one kind
  };
  const Mix mixes[] = {{283, 10, 11, 1}, {283, 10, 11, 20}, {283, 3, 9, 1},   {283, 50, 11, 4},
                       {283, 90, 11, 1}, {283, 100, 9, 1},  {256, 8, 11, 30}, {283, 1, 11, 1},
                       {16, 40, 7, 1},   {16, 100, 4, 1},   {40, 25, 11, 9},  {283, 0, 11, 1},
                       // widths far above the table bits, up to bytes of 128 and more
                       {283, 30, 250, 1}};
  uint32_t seed = 12345;
  auto next = [&seed]() { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  for (const Mix& m : mixes) {
    for (int round = 0; round < 300; round++) {
      std::vector<uint8_t> widths(m.Symbols);
      for (unsigned k = 0; k < m.Symbols; k += m.RunLength) {
        bool used = next() % 100 < m.UsedPercent;
        for (unsigned r = k; r < k + m.RunLength && r < m.Symbols; r++)
          widths[r] = used ? (uint8_t)(1 + next() % m.WidestWidth) : 0;
      }
      std::vector<uint8_t> expectedWidths = widths;
      std::vector<uint16_t> expected(2048, 0xFFFF), table(2048, 0xFFFF);
      int expectedResult = ReferenceTable(MainTableBits, expectedWidths, expected);
      ASSERT_EQ(BuildDecodeTable(MainTableBits, m.Symbols - 1, widths.data(), table.data()), expectedResult);
      ASSERT_EQ(table, expected) << m.Symbols << " symbols, " << m.UsedPercent << "% used, round " << round;
      ASSERT_EQ(widths, expectedWidths);
    }
  }
}
