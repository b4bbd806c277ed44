// The quicksort of code widths that fixes the order of symbols of one width,
// and with it their codes. It is part of the format: the compressor orders its
// codes with this same function, so nothing else may stand in for it.
//
// It runs on one array of key and symbol packed together (key in the upper
// half), so that a swap moves one word instead of two, and "key above the
// pivot" and "key below the pivot" become plain comparisons of the packed
// words. The steps are those of the sort on the two arrays, one for one.
#include "ace/hufftables.h"

#include <bit>
#include <cstring>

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

// On packed words, or on the symbols alone where the keys are bytes beside them.
template <typename Entry>
static void ApplyEqualOrder(Entry* a, int left, int right) {
  int n = right - left + 1;
  const uint16_t* order = EqualOrder(n);
  Entry before[SortArraySize];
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

// ---- the same sort for a decoding table with a used symbol ------------------
// A decoding table reads only the symbols of the used (non-zero) widths, and
// when one is used, nothing reads which symbol the sort leaves on an unused
// width. Exchanging two unused positions is then no change at all, and the
// sort's steps, still taken one for one on the keys, pass eight unused
// positions in one look. Most widths of a small member's code are unused,
// and its partitions spend their steps walking over and exchanging them.
//
// The keys are bytes with eight unused ones in front of position 0 (so that
// a look at the eight bytes ending at a position stays inside), the symbols
// a separate array.
// Eight keys from at on, the key at at in the lowest byte.
static uint64_t Eight(const uint8_t* at) {
  uint64_t word;
  memcpy(&word, at, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

static const uint64_t EachByte = 0x0101010101010101ull, TopBits = 0x8080808080808080ull;

// The top bit of every byte of a word that is 0, and the number of top bits set.
static uint64_t ZeroTops(uint64_t word) {
  const uint64_t low7 = ~TopBits;
  return ~(((word & low7) + low7) | word | low7);
}

static unsigned TopsCount(uint64_t tops) { return (unsigned)(((tops >> 7) * EachByte) >> 56); }

static void SwapEntries(uint8_t* keys, uint16_t* symbols, int x, int y) {
  uint8_t key = keys[x];
  keys[x] = keys[y];
  keys[y] = key;
  uint16_t symbol = symbols[x];
  symbols[x] = symbols[y];
  symbols[y] = symbol;
}

static int KeysAllEqual(const uint8_t* keys, int left, int right) {
  uint64_t eight = EachByte * keys[left];
  int k = left;
  for (; k + 7 <= right; k += 8)
    if (Eight(keys + k) != eight) return 0;
  for (; k <= right; k++)
    if (keys[k] != keys[left]) return 0;
  return 1;
}

// Set when a key is 128 or more, which the walk of eight keys at a time
// cannot take: it goes one position at a time then.
static int WideKeys;

// From j down, the first key of at least the pivot (1 to 127), eight keys in
// one look: with keys below 128 no byte's sum reaches 256, so none carries
// into the next, and the top bit of each says whether its key is one. It
// cannot pass that key: there is one at left or after it.
static int WalkDownToPivot(const uint8_t* keys, unsigned pivot, int j) {
  if (WideKeys) {
    while (keys[j] < pivot) j--;
    return j;
  }
  for (;; j -= 8) {
    uint64_t atLeast = (Eight(keys + j - 7) + (128 - pivot) * EachByte) & TopBits;
    if (atLeast != 0) return j - (std::countl_zero(atLeast) >> 3);
  }
}

static void PartitionAtUsedPivot(uint8_t* keys, uint16_t* symbols, unsigned pivot, int* iAt, int* jAt) {
  int i = *iAt, j = *jAt;
  for (;;) {
    while (keys[i] > pivot) i++;
    j = WalkDownToPivot(keys, pivot, j);
    if (i > j) break;
    SwapEntries(keys, symbols, i, j);
    i++;
    j--;
    if (i >= j) break;
  }
  *iAt = i;
  *jAt = j;
}

// Around an unused width i stops at every unused position and j at every
// position, so each round exchanges the next unused position from the left
// with the next position from the right. Far enough from where i and j meet
// that no round ends the partition, the rounds are taken eight positions
// from the left at a time: their unused positions are exchanged, in turn,
// with as many positions down from j, and i passes the eight, since the
// others are used and it would pass them. While the eight positions from
// the right are unused too, those exchanges change nothing and are left out.
static void PartitionAtUnusedPivot(uint8_t* keys, uint16_t* symbols, int* iAt, int* jAt) {
  int i = *iAt, j = *jAt;
  for (;;) {
    for (; i + 16 < j; i += 8) {
      uint64_t unused = ZeroTops(Eight(keys + i));
      if (Eight(keys + j - 7) == 0) j -= (int)TopsCount(unused);
      else
        for (; unused != 0; unused &= unused - 1) SwapEntries(keys, symbols, i + (std::countr_zero(unused) >> 3), j--);
    }
    while (keys[i] > 0) i++;
    if (i > j) break;
    SwapEntries(keys, symbols, i, j);
    i++;
    j--;
    if (i >= j) break;
  }
  *iAt = i;
  *jAt = j;
}

static void OrderEntryPair(uint8_t* keys, uint16_t* symbols, int x, int y) {
  if (keys[x] < keys[y]) SwapEntries(keys, symbols, x, y);
}

// The part right of a partition is sorted by the same call, in turn.
static void SortUsed(uint8_t* keys, uint16_t* symbols, int left, int right) {
  for (;;) {
    if (KeysAllEqual(keys, left, right)) {
      if (keys[left] != 0) ApplyEqualOrder(symbols, left, right);
      return;
    }
    int i = left, j = right;
    unsigned pivot = keys[right];
    if (pivot != 0) PartitionAtUsedPivot(keys, symbols, pivot, &i, &j);
    else PartitionAtUnusedPivot(keys, symbols, &i, &j);
    if (left < j) {
      if (left < j - 1) SortUsed(keys, symbols, left, j);
      else OrderEntryPair(keys, symbols, left, j);
    }
    // Right of an unused pivot every position that j passed is unused; only
    // the one where i and j met may be used, and a used key in front of
    // unused ones is where the sort would leave it: nothing there to sort.
    if (pivot == 0) return;
    if (i >= right) return;
    if (i == right - 1) return OrderEntryPair(keys, symbols, i, right);
    left = i;
  }
}

int SortUsedWidths(const uint8_t* widths, int last, uint32_t* sorted) {
  static uint8_t keyRoom[8 + SortArraySize];
  static uint16_t symbols[SortArraySize];
  uint8_t* keys = keyRoom + 8;
  unsigned any = 0;
  for (int k = 0; k <= last; k++) {
    keys[k] = widths[k];
    symbols[k] = (uint16_t)k;
    any |= widths[k];
  }
  if (any == 0) return 0;
  WideKeys = any >= 128;
  SortUsed(keys, symbols, 0, last);
  int used = 0;
  while (used <= last && keys[used] != 0) {
    sorted[used] = (uint32_t)keys[used] << 16 | symbols[used];
    used++;
  }
  return used;
}

void SortByWidth(int left, int right) {
  for (int k = left; k <= right; k++) Packed[k] = (uint32_t)SortKeys[k] << 16 | SortSymbols[k];
  SortPacked(Packed, left, right, SpareEqualRuns);
  for (int k = left; k <= right; k++) {
    SortKeys[k] = (uint8_t)(Packed[k] >> 16);
    SortSymbols[k] = (uint16_t)Packed[k];
  }
}
