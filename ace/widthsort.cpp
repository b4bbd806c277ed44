// The quicksort of code widths that fixes the order of symbols of one width,
// and with it their codes. It is part of the format: the compressor orders its
// codes with this same function, so nothing else may stand in for it.
//
// It runs on one array of key and symbol packed together (key in the upper
// half), so that a swap moves one word instead of two, and "key above the
// pivot" and "key below the pivot" become plain comparisons of the packed
// words. The steps are those of the sort on the two arrays, one for one.
#include "ace/hufftables.h"

uint8_t SortKeys[SortArraySize];
uint16_t SortSymbols[SortArraySize];

static uint32_t Packed[SortArraySize];

static void SwapPositions(uint32_t* a, int x, int y) {
  uint32_t t = a[x];
  a[x] = a[y];
  a[y] = t;
}

// Two neighbours are put in order directly instead of by a further round.
static void OrderPair(uint32_t* a, int x, int y) {
  if ((a[x] >> 16) < (a[y] >> 16)) SwapPositions(a, x, y);
}

// How much of the work may be spared: none (to work out the permutations
// themselves), equal runs by their permutation, or also the order among
// unused symbols (key 0) after the first position, which nothing reads
// when the sort serves a decoding table.
enum { SpareNothing = 0, SpareEqualRuns = 1, SpareUnusedOrder = 2 };

static void SortPacked(uint32_t* a, int left, int right, int shortcut);

// Every step of the sort looks only at keys and at positions relative to
// left, so on a range of equal keys it always makes the same permutation for
// the same length. That permutation is worked out once per length, by the
// sort itself, and then applied; ranges of equal widths are where the sort
// spends most of its swaps.
static uint16_t EqualOrders[SortArraySize * (SortArraySize + 1) / 2];
static uint8_t EqualOrderKnown[SortArraySize + 1];

static const uint16_t* EqualOrder(int n) {
  uint16_t* order = EqualOrders + n * (n - 1) / 2;
  if (!EqualOrderKnown[n]) {
    uint32_t work[SortArraySize];
    for (int k = 0; k < n; k++) work[k] = (uint32_t)k;
    SortPacked(work, 0, n - 1, SpareNothing);
    for (int k = 0; k < n; k++) order[k] = (uint16_t)work[k];
    EqualOrderKnown[n] = 1;
  }
  return order;
}

static int KeysEqual(const uint32_t* a, int left, int right) {
  uint32_t key = a[left] >> 16;
  for (int k = left + 1; k <= right; k++)
    if (a[k] >> 16 != key) return 0;
  return 1;
}

static void ApplyEqualOrder(uint32_t* a, int left, int right) {
  int n = right - left + 1;
  const uint16_t* order = EqualOrder(n);
  uint32_t before[SortArraySize];
  for (int k = 0; k < n; k++) before[k] = a[left + k];
  for (int k = 0; k < n; k++) a[left + k] = before[order[k]];
}

static void SortPacked(uint32_t* a, int left, int right, int shortcut) {
  if (shortcut != SpareNothing && KeysEqual(a, left, right)) {
    if (shortcut == SpareUnusedOrder && left > 0 && a[left] >> 16 == 0) return;
    return ApplyEqualOrder(a, left, right);
  }
  int i = left, j = right;
  uint32_t pivot = a[right] >> 16;
  uint32_t above = pivot << 16 | 0xFFFF, below = pivot << 16;
  for (;;) {
    while (a[i] > above) i++;
    while (a[j] < below) j--;
    if (i > j) break;
    SwapPositions(a, i, j);
    i++;
    j--;
    if (i >= j) break;
  }
  if (left < j) {
    if (left < j - 1) SortPacked(a, left, j, shortcut);
    else OrderPair(a, left, j);
  }
  if (i < right) {
    if (i < right - 1) SortPacked(a, i, right, shortcut);
    else OrderPair(a, i, right);
  }
}

void SortPackedByWidth(uint32_t* packed, int left, int right) { SortPacked(packed, left, right, SpareUnusedOrder); }

void SortByWidth(int left, int right) {
  for (int k = left; k <= right; k++) Packed[k] = (uint32_t)SortKeys[k] << 16 | SortSymbols[k];
  SortPacked(Packed, left, right, SpareEqualRuns);
  for (int k = left; k <= right; k++) {
    SortKeys[k] = (uint8_t)(Packed[k] >> 16);
    SortSymbols[k] = (uint16_t)Packed[k];
  }
}
