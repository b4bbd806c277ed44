#include "ace/hufftables.h"

#include "ace/bitinput.h"

uint16_t MainTable[DecodeTableSize];
uint16_t LengthTable[DecodeTableSize];
uint8_t MainWidths[MainSymbolLast + 1];
uint8_t LengthWidths[MainSymbolLast + 1];
uint8_t WidthCodeWidths[WidthSymbolCount];
// Shortest widths take the lowest table entries; within one width the
// symbol that the sort left later comes first.
static int FillTable(unsigned tableBits, unsigned used, uint16_t* table) {
  unsigned size = 1u << tableBits, p = 0;
  for (int k = (int)used - 1; k >= 0; k--) {
    if (p >= size) return 1;
    unsigned w = SortKeys[k];
    if (w > tableBits) return 0;
    unsigned span = 1u << (tableBits - w);
    if (p + span > size) return 0;
    for (unsigned e = 0; e < span; e++) table[p + e] = SortSymbols[k];
    p += span;
  }
  return 1;
}

int BuildDecodeTable(unsigned tableBits, unsigned lastSymbol, uint8_t* widths, uint16_t* table) {
  for (int k = (int)lastSymbol; k >= 0; k--) {
    SortKeys[k] = widths[k];
    SortSymbols[k] = (uint16_t)k;
  }
  if (lastSymbol != 0) SortByWidth(0, (int)lastSymbol);
  SortKeys[lastSymbol + 1] = 0;
  unsigned used = 0;
  while (SortKeys[used] != 0) used++;
  // A code of one symbol, or of none, still spends one bit per symbol.
  if (used < 2) widths[SortSymbols[0]] = 1;
  if (used == 0) used = 1;
  return FillTable(tableBits, used, table);
}

// Reads the width symbols until entries 0..last are filled; the top symbol
// is a run of 4 to 19 zero deltas, cut at the list's end.
static void ReadWidthSymbols(uint8_t* widths, unsigned last, unsigned runSymbol, const uint16_t* table) {
  unsigned i = 0;
  while (i <= last) {
    unsigned s = table[BitWindow >> (32 - WidthTableBits)];
    SkipBits(WidthCodeWidths[s]);
    if (s < runSymbol) {
      widths[i++] = (uint8_t)s;
      continue;
    }
    unsigned run = ReadBits(4) + 4;
    for (unsigned r = 0; r < run && i <= last; r++) widths[i++] = 0;
  }
}

int ReadCodeWidths(unsigned tableBits, uint16_t* table, uint8_t* widths, unsigned highestLast) {
  for (unsigned i = 0; i < highestLast; i++) widths[i] = 0;
  for (unsigned e = 0; e < (1u << tableBits); e++) table[e] = 0;
  unsigned last = ReadBits(9);
  if (last > highestLast) last = highestLast;
  unsigned base = ReadBits(4);
  unsigned modulus = ReadBits(4);
  for (unsigned s = 0; s <= modulus; s++) WidthCodeWidths[s] = (uint8_t)ReadBits(3);
  if (!BuildDecodeTable(WidthTableBits, modulus, WidthCodeWidths, table)) return 0;
  ReadWidthSymbols(widths, last, modulus, table);
  // Each entry is a delta from the one before, so a run of zeros repeats it.
  if (modulus != 0)
    for (unsigned i = 1; i <= last; i++) widths[i] = (uint8_t)((widths[i] + widths[i - 1]) % modulus);
  for (unsigned i = 0; i <= last; i++)
    if (widths[i] != 0) widths[i] = (uint8_t)(widths[i] + base);
  return BuildDecodeTable(tableBits, last, widths, table);
}
