// The quicksort of code widths that fixes the order of symbols of one width,
// and with it their codes. It is part of the format: the compressor orders its
// codes with this same function, so nothing else may stand in for it.
#include "ace/hufftables.h"

uint8_t SortKeys[SortArraySize];
uint16_t SortSymbols[SortArraySize];

static void SwapPositions(int a, int b) {
  uint8_t key = SortKeys[a];
  SortKeys[a] = SortKeys[b];
  SortKeys[b] = key;
  uint16_t symbol = SortSymbols[a];
  SortSymbols[a] = SortSymbols[b];
  SortSymbols[b] = symbol;
}

// Two neighbours are put in order directly instead of by a further round.
static void OrderPair(int a, int b) {
  if (SortKeys[a] < SortKeys[b]) SwapPositions(a, b);
}

void SortByWidth(int left, int right) {
  int i = left, j = right;
  uint8_t pivot = SortKeys[right];
  for (;;) {
    while (SortKeys[i] > pivot) i++;
    while (SortKeys[j] < pivot) j--;
    if (i > j) break;
    SwapPositions(i, j);
    i++;
    j--;
    if (i >= j) break;
  }
  if (left < j) {
    if (left < j - 1) SortByWidth(left, j);
    else OrderPair(left, j);
  }
  if (i < right) {
    if (i < right - 1) SortByWidth(i, right);
    else OrderPair(i, right);
  }
}
