#include "builder/prefixcode.h"

#include <algorithm>
#include <numeric>
#include <utility>


namespace {

// Depth of every used symbol in a Huffman tree of the frequencies. The
// leaves are taken lightest first and the joined nodes come out in order of
// weight, so two queues stand in for a heap: one sort, then linear.
std::vector<int> HuffmanDepths(const std::vector<uint32_t>& frequencies, const std::vector<int>& used) {
  const size_t n = used.size();
  std::vector<int> leaves(n);
  std::iota(leaves.begin(), leaves.end(), 0);
  std::stable_sort(leaves.begin(), leaves.end(),
                   [&](int a, int b) { return frequencies[used[a]] < frequencies[used[b]]; });
  std::vector<uint64_t> weight(2 * n - 1);
  std::vector<int> parent(2 * n - 1, -1);
  for (size_t k = 0; k < n; ++k) weight[k] = frequencies[used[leaves[k]]];
  size_t nextLeaf = 0, nextJoined = n, joined = n;
  auto take = [&] {
    if (nextLeaf < n && (nextJoined >= joined || weight[nextLeaf] <= weight[nextJoined])) return nextLeaf++;
    return nextJoined++;
  };
  for (; joined < 2 * n - 1; ++joined) {
    size_t a = take(), b = take();
    weight[joined] = weight[a] + weight[b];
    parent[a] = parent[b] = static_cast<int>(joined);
  }
  std::vector<int> depth(2 * n - 1, 0);
  for (size_t k = 2 * n - 1; k-- > 0;)
    if (parent[k] >= 0) depth[k] = depth[parent[k]] + 1;
  std::vector<int> result(n);
  for (size_t k = 0; k < n; ++k) result[leaves[k]] = depth[k];
  return result;
}

// Moves the leaves deeper than maxWidth up while keeping the code complete:
// two leaves at the bottom become one there and one hangs under a shallower
// leaf, which moves down a level.
void LimitDepthCounts(std::vector<int>& count, int maxWidth) {
  for (int i = static_cast<int>(count.size()) - 1; i > maxWidth; --i) {
    while (count[i] > 0) {
      int j = i - 2;
      while (count[j] == 0) --j;
      count[i] -= 2;
      count[i - 1] += 1;
      count[j + 1] += 2;
      count[j] -= 1;
    }
  }
}

// The decoder's quicksort, largest width first, step for step, on arrays of
// the caller's own so that compressors on several threads never share them.
struct WidthSort {
  std::vector<uint8_t> key;
  std::vector<uint16_t> symbol;

  void Swap(int a, int b) {
    std::swap(key[a], key[b]);
    std::swap(symbol[a], symbol[b]);
  }

  void Sort(int left, int right) {
    int i = left, j = right;
    const uint8_t pivot = key[right];
    for (;;) {
      while (key[i] > pivot) ++i;
      while (key[j] < pivot) --j;
      if (i > j) break;
      Swap(i, j);
      ++i;
      --j;
      if (i >= j) break;
    }
    if (left < j) {
      if (left < j - 1) Sort(left, j);
      else if (key[left] < key[j]) Swap(left, j);
    }
    if (i < right) {
      if (i < right - 1) Sort(i, right);
      else if (key[i] < key[right]) Swap(i, right);
    }
  }
};

}  // namespace

std::vector<uint8_t> LimitedCodeWidths(const std::vector<uint32_t>& frequencies, int maxWidth) {
  std::vector<uint8_t> widths(frequencies.size(), 0);
  std::vector<int> used;
  for (size_t s = 0; s < frequencies.size(); ++s)
    if (frequencies[s]) used.push_back(static_cast<int>(s));
  if (used.empty()) return widths;
  if (used.size() == 1) {
    widths[used[0]] = 1;
    return widths;
  }
  std::vector<int> depth = HuffmanDepths(frequencies, used);
  std::vector<int> count(std::max(*std::max_element(depth.begin(), depth.end()), maxWidth) + 1, 0);
  for (int d : depth) ++count[d];
  LimitDepthCounts(count, maxWidth);
  // The most frequent symbols take the shortest widths.
  std::stable_sort(used.begin(), used.end(),
                   [&](int a, int b) { return frequencies[a] > frequencies[b]; });
  size_t next = 0;
  for (int w = 1; w <= maxWidth; ++w)
    for (int k = 0; k < count[w]; ++k) widths[used[next++]] = static_cast<uint8_t>(w);
  return widths;
}

std::vector<uint32_t> DecoderCodes(const std::vector<uint8_t>& widths, int tableBits) {
  // The engine's own quicksort orders the symbols, so the codes written are
  // the ones its tables give, whatever order it leaves equal widths in.
  const int n = static_cast<int>(widths.size()) - 1;
  std::vector<uint32_t> codes(widths.size(), 0);
  if (n < 0) return codes;
  WidthSort sort{std::vector<uint8_t>(widths.begin(), widths.end()), std::vector<uint16_t>(n + 2)};
  sort.key.push_back(0);  // the sentinel behind the last symbol
  for (int k = n; k >= 0; --k) sort.symbol[k] = static_cast<uint16_t>(k);
  if (n != 0) sort.Sort(0, n);
  sort.key[n + 1] = 0;
  int used = 0;
  while (sort.key[used] != 0) ++used;
  // Shortest width first, each symbol at the next free table index.
  uint32_t p = 0, size = 1u << tableBits;
  for (int k = used - 1; k >= 0 && p < size; --k) {
    int shift = tableBits - sort.key[k];
    codes[sort.symbol[k]] = p >> shift;
    p += 1u << shift;
  }
  return codes;
}
