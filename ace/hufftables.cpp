#include "ace/hufftables.h"

#include <algorithm>
#include <cstring>

#include "ace/bitinput.h"
#include "ace/lz77.h"

uint16_t MainTable[DecodeTableSize];
uint16_t LengthTable[DecodeTableSize];
uint8_t MainWidths[MainSymbolLast + 1];
uint8_t LengthWidths[MainSymbolLast + 1];
uint8_t WidthCodeWidths[WidthSymbolCount];
uint16_t MainEntries[DecodeTableSize];
uint16_t LengthEntries[DecodeTableSize];

static uint16_t EntryOf(unsigned symbol, const uint8_t* widths) {
  return (uint16_t)(symbol << EntryWidthBits | widths[symbol]);
}

// A code's span of entries is a power of two: from four entries on they are
// written eight bytes at a time, from eight on sixteen, which a build for
// size or at -O2 does not do by itself for a fill of 16-bit words.
static void FillSpan(uint16_t* at, unsigned span, uint16_t value) {
  if (span < 4) {
    for (unsigned k = 0; k < span; k++) at[k] = value;
    return;
  }
  uint64_t four = value * 0x0001000100010001ull;
  if (span == 4) return (void)memcpy(at, &four, sizeof four);
  for (unsigned k = 0; k < span; k += 8) {
    memcpy(at + k, &four, sizeof four);
    memcpy(at + k + 4, &four, sizeof four);
  }
}

// Shortest widths take the lowest table entries; within one width the
// symbol that the sort left later comes first. Into entries (symbol and
// width) when there are entries to fill, else into table (symbols). *filled
// tells how far they were written; the rest keep what they held.
static int FillTable(unsigned tableBits, const uint32_t* sorted, unsigned used, const uint8_t* widths,
                     uint16_t* table, uint16_t* entries, unsigned* filled) {
  unsigned size = 1u << tableBits, p = 0;
  int result = 1;
  for (int k = (int)used - 1; k >= 0; k--) {
    if (p >= size) break;
    unsigned w = sorted[k] >> 16;
    unsigned span = w > tableBits ? size + 1 : 1u << (tableBits - w);
    if (p + span > size) {
      result = 0;
      break;
    }
    uint16_t symbol = (uint16_t)sorted[k];
    if (entries) FillSpan(entries + p, span, EntryOf(symbol, widths));
    else FillSpan(table + p, span, symbol);
    p += span;
  }
  *filled = p;
  return result;
}

// The sort runs on width and symbol packed into one word (see widthsort.cpp).
static int BuildTable(unsigned tableBits, unsigned lastSymbol, uint8_t* widths, uint16_t* table, uint16_t* entries,
                      unsigned* filled) {
  static uint32_t sorted[SortArraySize];
  unsigned used = lastSymbol == 0 ? 0 : (unsigned)SortUsedWidths(widths, (int)lastSymbol, sorted);
  if (used == 0) {
    // With no used symbol (or one symbol in all) the symbol left first
    // fills the table: the whole sort gives it.
    for (unsigned k = 0; k <= lastSymbol; k++) sorted[k] = (uint32_t)widths[k] << 16 | k;
    if (lastSymbol != 0) SortPackedByWidth(sorted, 0, (int)lastSymbol);
    sorted[lastSymbol + 1] = 0;
    while (sorted[used] >> 16 != 0) used++;
  }
  // A code of one symbol, or of none, still spends one bit per symbol.
  if (used < 2) widths[(uint16_t)sorted[0]] = 1;
  if (used == 0) used = 1;
  return FillTable(tableBits, sorted, used, widths, table, entries, filled);
}

int BuildDecodeTable(unsigned tableBits, unsigned lastSymbol, uint8_t* widths, uint16_t* table) {
  unsigned filled;
  return BuildTable(tableBits, lastSymbol, widths, table, nullptr, &filled);
}

// The width-code table with each symbol's width beside it.
static uint16_t WidthEntries[1u << WidthTableBits];

// Each width symbol below the modulus is a delta from the width before,
// modulo the modulus, and the top symbol a run of 4 to 19 zero deltas, which
// repeats it; a width that comes to 0 is unused, every other has the base
// added. The widths are taken as the symbols are read, from the running sum.
struct WidthSum {
  unsigned Sum;  // modulo the modulus
  unsigned Modulus;
  unsigned Base;
};

static uint8_t AddDelta(WidthSum* w, unsigned delta) {
  unsigned sum = w->Sum + delta;
  if (sum >= w->Modulus) sum -= w->Modulus;
  w->Sum = sum;
  return (uint8_t)(sum == 0 ? 0 : sum + w->Base);
}

// A run is cut at the list's end; returns the entry after it.
static unsigned RepeatWidth(uint8_t* widths, unsigned i, unsigned run, unsigned last, const WidthSum* w) {
  unsigned end = i + run <= last ? i + run : last + 1;
  memset(widths + i, w->Sum == 0 ? 0 : (int)(w->Sum + w->Base), end - i);
  return end;
}

// Width symbols with the bits in local variables while no refill or overrun
// can fall due (a symbol and its run take at most 11 bits, and the position
// is checked against the word the next refill of the local bits reads);
// returns the next entry to fill.
static unsigned ReadWidthSymbolsFast(uint8_t* widths, unsigned i, unsigned last, WidthSum* sum) {
  uint32_t at = BitPosition(), end = SafeBitEnd();
  if (at + 11 > end) return i;
  const uint32_t* const words = BitBuffer;
  const uint32_t* const inLimit = words + (end - 11) / 32;
  const uint32_t* in = words + at / 32;
  uint64_t bits = Peek64(in) << (at & 31);
  unsigned have = 32 - (at & 31);
  in++;
  const unsigned runSymbol = sum->Modulus;
  while (i <= last && in <= inLimit) {
    bits |= Peek64(in) >> have;
    in += (have >> 5) ^ 1;
    have |= 32;
    unsigned entry = WidthEntries[bits >> (64 - WidthTableBits)];
    unsigned w = entry & EntryWidthMask, s = entry >> EntryWidthBits;
    bits <<= w;
    have -= w;
    if (s < runSymbol) {
      widths[i++] = AddDelta(sum, s);
      continue;
    }
    unsigned run = (unsigned)(bits >> 60) + 4;
    bits <<= 4;
    have -= 4;
    i = RepeatWidth(widths, i, run, last, sum);
  }
  SetBitPosition((uint32_t)(in - words) * 32 - have);
  return i;
}

// Reads the width symbols until entries 0..last are filled.
static void ReadWidths(uint8_t* widths, unsigned last, WidthSum* sum) {
  unsigned i = 0;
  while (i <= last) {
    if (FastLoopEnabled) {
      i = ReadWidthSymbolsFast(widths, i, last, sum);
      if (i > last) break;
    }
    unsigned entry = WidthEntries[BitWindow >> (32 - WidthTableBits)];
    SkipBits(entry & EntryWidthMask);
    unsigned s = entry >> EntryWidthBits;
    if (s < sum->Modulus) {
      widths[i++] = AddDelta(sum, s);
      continue;
    }
    i = RepeatWidth(widths, i, ReadBits(4) + 4, last, sum);
  }
}

static unsigned WidthSymbolAt(unsigned e) { return WidthEntries[e] >> EntryWidthBits; }

// The table starts all zeros, the width-code table takes its first entries,
// and the final code overwrites from entry 0 on. The width-code table is
// built as entries of its own (symbol and width), and only the entries of the
// final table that its code does not reach take the width-code symbols, or
// 0 past them; nothing is cleared first. After a failure the table is never
// read: the next chunk reads new tables.
// The widths behind the list are cleared up to the highest last symbol
// itself (one entry more than the format clears: that entry is never read
// unless the list reaches it).
int ReadCodeWidths(unsigned tableBits, uint16_t* table, uint8_t* widths, unsigned highestLast, uint16_t* entries) {
  unsigned last = ReadBits(9);
  if (last > highestLast) last = highestLast;
  unsigned base = ReadBits(4);
  unsigned modulus = ReadBits(4);
  for (unsigned s = 0; s <= modulus; s++) WidthCodeWidths[s] = (uint8_t)ReadBits(3);
  unsigned filled;
  if (!BuildTable(WidthTableBits, modulus, WidthCodeWidths, nullptr, WidthEntries, &filled)) return 0;
  std::fill(WidthEntries + filled, WidthEntries + (1u << WidthTableBits), EntryOf(0, WidthCodeWidths));
  WidthSum sum = {0, modulus, base};
  ReadWidths(widths, last, &sum);
  memset(widths + last + 1, 0, highestLast - last);
  unsigned size = 1u << tableBits, widthTableEnd = std::min(size, 1u << WidthTableBits);
  if (!entries)
    for (unsigned e = 0; e < widthTableEnd; e++) table[e] = (uint16_t)WidthSymbolAt(e);
  if (!BuildTable(tableBits, last, widths, table, entries, &filled)) return 0;
  if (!entries) {
    std::fill(table + std::max(filled, widthTableEnd), table + size, (uint16_t)0);
    return 1;
  }
  // The code went into entries alone: entries it did not reach decode as
  // the table's would have.
  for (unsigned e = filled; e < widthTableEnd; e++) entries[e] = EntryOf(WidthSymbolAt(e), widths);
  std::fill(entries + std::max(filled, widthTableEnd), entries + size, EntryOf(0, widths));
  return 1;
}

int ReadCodeWidths(unsigned tableBits, uint16_t* table, uint8_t* widths, unsigned highestLast) {
  return ReadCodeWidths(tableBits, table, widths, highestLast, nullptr);
}
