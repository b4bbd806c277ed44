// Code-width lists and the single-level decoding tables built from them.
#pragma once

#include <cstdint>

#define MainTableBits 11
#define WidthTableBits 7
#define DecodeTableSize 2048
#define MainSymbolLast 282
#define LengthSymbolLast 255
#define WidthSymbolCount 16
#define SortArraySize 284

extern uint16_t MainTable[DecodeTableSize];
extern uint16_t LengthTable[DecodeTableSize];
extern uint8_t MainWidths[MainSymbolLast + 1];
extern uint8_t LengthWidths[MainSymbolLast + 1];
extern uint8_t WidthCodeWidths[WidthSymbolCount];
extern uint8_t SortKeys[SortArraySize];
extern uint16_t SortSymbols[SortArraySize];

// The decoder's codes, each entry carrying the width to skip beside its
// symbol, so that both come with one lookup. Rebuilt for every block;
// MainTable and LengthTable are left to the tables of symbols alone.
// An entry is symbol << EntryWidthBits | width: literals are the entries
// below 256 << EntryWidthBits.
#define EntryWidthBits 4
#define EntryWidthMask 15
extern uint16_t MainEntries[DecodeTableSize];
extern uint16_t LengthEntries[DecodeTableSize];

// Sorts SortKeys (largest first) and SortSymbols with them, from left to right
// inclusive. The order it leaves symbols of equal width in decides their codes,
// so it is part of the format and must not be replaced by another sort.
void SortByWidth(int left, int right);
// The same sort on one array of words, each width << 16 | symbol, for a
// decoding table: symbols of width 0 behind the first position may be left
// in any order.
void SortPackedByWidth(uint32_t* packed, int left, int right);
// The same sort of widths[0..last] for a decoding table, when one of them is
// used (not 0): sorted gets the used ones as width << 16 | symbol, in the
// order the sort leaves them. Returns their number, 0 when none is used
// (nothing is sorted then).
int SortUsedWidths(const uint8_t* widths, int last, uint32_t* sorted);
int BuildDecodeTable(unsigned tableBits, unsigned lastSymbol, uint8_t* widths, uint16_t* table);
int ReadCodeWidths(unsigned tableBits, uint16_t* table, uint8_t* widths, unsigned highestLast);
// The same with the code built into entries (symbol and width) instead: the
// table is then not written.
int ReadCodeWidths(unsigned tableBits, uint16_t* table, uint8_t* widths, unsigned highestLast, uint16_t* entries);
