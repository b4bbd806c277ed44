// The parse of the highest level: over a run of positions, the cheapest way
// in bits to reach each one, by literal, by one of the four remembered
// distances or by a new distance, priced with the codes of the block coded
// last; then the path to the run's end becomes the tokens.
#include <algorithm>
#include <bit>
#include <limits>

#include "builder/lzparse.h"

namespace {

constexpr int Span = 4096;  // positions a run may start tokens at
constexpr uint32_t Unreached = std::numeric_limits<uint32_t>::max();
// A symbol the last block did not use costs about as much as a rare one.
constexpr uint8_t UnusedMainBits = 12;
constexpr uint8_t UnusedLengthBits = 10;

struct Node {
  uint32_t price = Unreached;
  uint16_t length = 0;  // of the token that ends here; 1 for a literal
  int8_t repeat = -1;   // 0..3 for a remembered distance
  uint32_t d = 0;       // a new distance
  RecentDistanceList recent{};  // the distances after the token, most recent first
};

uint32_t DistanceBits(uint32_t d) { return d < 2 ? 0 : static_cast<uint32_t>(std::bit_width(d)) - 1; }

struct Run {
  LzParse& p;
  std::vector<Node>& nodes;
  size_t start;
  size_t last = 1;  // the farthest node reached

  uint32_t LiteralPrice(size_t i) const { return p.mainBits[p.window.bytes[i]]; }
  uint32_t RepeatPrice(int k, int length) const {
    return p.mainBits[256 + k] + p.lengthBits[length - RepeatMinLength(k)];
  }
  uint32_t DistancePrice(uint32_t d, int length) const {
    int b = std::bit_width(d);
    return p.mainBits[260 + b] + DistanceBits(d) + p.lengthBits[length - MinLengthFor(d)];
  }

  void Relax(size_t j, int length, int repeat, uint32_t d, uint32_t price) {
    Node& n = nodes[j + length];
    if (price >= n.price) return;
    last = std::max(last, j + length);
    n.price = price;
    n.length = static_cast<uint16_t>(length);
    n.repeat = static_cast<int8_t>(repeat);
    n.d = d;
  }

  // The distances after the token that ends at node j.
  void Settle(size_t j) {
    Node& n = nodes[j];
    if (j == 0 || n.length <= 1) {
      if (j > 0) n.recent = nodes[j - 1].recent;
      return;
    }
    n.recent = nodes[j - n.length].recent;
    if (n.repeat >= 0) ReuseRecentDistance(n.recent, static_cast<unsigned>(n.repeat));
    else RememberNewDistance(n.recent, n.d);
  }

  // Tries the remembered distances; returns the longest length found.
  int Repeats(size_t j) {
    const size_t i = start + j;
    const Node& here = nodes[j];
    int longest = 0;
    for (int k = 0; k < 4; ++k) {
      size_t back = size_t{here.recent[k]} + 1;
      if (back > i - p.historyStart) continue;
      int length = p.window.MatchLength(i, i - back, std::min(p.Room(i), RepeatMaxLength(k)));
      for (int l = RepeatMinLength(k); l <= length; ++l) Relax(j, l, k, 0, here.price + RepeatPrice(k, l));
      if (length > longest) {
        longest = length;
        forced = {length, k, 0};
      }
    }
    return longest;
  }

  // Tries the candidates from the latest to the oldest, each one
  // counting only for the lengths it makes longer than the nearer ones did.
  int NewDistances(size_t j, int longest) {
    const size_t i = start + j;
    const int room = p.Room(i);
    if (room < 4) return 0;
    const LzWindow& w = p.window;
    const size_t lowest = p.Lowest(i);
    const uint32_t four = w.Load32(i);
    const uint32_t base = nodes[j].price;
    int covered = 1;
    int found = 0;
    auto take = [&](size_t source) {
      uint32_t d = static_cast<uint32_t>(i - source - 1);
      int length = w.MatchLength(i, source, std::min(room, MaxLengthFor(d)));
      if (length <= covered || length < MinLengthFor(d)) return;
      for (int l = std::max(covered + 1, MinLengthFor(d)); l <= length; ++l)
        Relax(j, l, -1, d, base + DistancePrice(d, l));
      covered = length;
      if (length > found) found = length;
      // A remembered distance that is already long enough stays the one
      // taken: a new distance a byte or two longer costs its whole distance.
      if (length > longest && !(forced.repeat >= 0 && longest >= p.level.niceLength)) {
        longest = length;
        forced = {length, -1, d};
      }
    };
    int32_t nearby = w.near[LzWindow::NearHash(four)];
    if (nearby >= 0 && static_cast<size_t>(nearby) >= lowest && static_cast<size_t>(nearby) < i &&
        i - static_cast<size_t>(nearby) <= 8192)
      take(static_cast<size_t>(nearby));
    LzWindow::Candidates candidates = w.CandidatesOf(four);
    int32_t candidate;
    for (int tries = p.level.tries; tries > 0 && candidates.Next(candidate); --tries) {
      if (candidate < 0 || static_cast<size_t>(candidate) < lowest) break;  // the rest are older still
      size_t source = static_cast<size_t>(candidate);
      if (covered < room && w.bytes[source + covered] == w.bytes[i + covered] && w.Load32(source) == four) {
        take(source);
        if (covered >= p.level.niceLength || covered >= room) break;
      }
    }
    int32_t further = i + 8 <= w.filled ? w.far[LzWindow::FarHash(w.Load64(i))] : -1;
    if (further >= 0 && static_cast<size_t>(further) >= lowest && static_cast<size_t>(further) < i &&
        covered < p.level.niceLength && covered < room)
      take(static_cast<size_t>(further));
    return longest;
  }

  struct Forced {
    int length;
    int repeat;
    uint32_t d;
  } forced{0, -1, 0};
};

}  // namespace

void TakeBlockCosts(LzParse& parse, const BlockWidths& widths) {
  for (size_t s = 0; s < parse.mainBits.size(); ++s)
    parse.mainBits[s] = widths.main[s] ? widths.main[s] : UnusedMainBits;
  for (size_t s = 0; s < parse.lengthBits.size(); ++s)
    parse.lengthBits[s] = widths.length[s] ? widths.length[s] : UnusedLengthBits;
}

namespace {

// Before any block is coded: literals at eight bits, short lengths cheap.
void StartingCosts(LzParse& parse) {
  parse.mainBits.fill(8);
  for (int s = 256; s < MainSymbols; ++s) parse.mainBits[s] = s < 260 ? 5 : 7;
  for (int l = 0; l < LengthSymbols; ++l)
    parse.lengthBits[l] = static_cast<uint8_t>(std::min<int>(2 + std::bit_width(static_cast<unsigned>(l)), 11));
}

}  // namespace

size_t OptimalParse(LzParse& p, size_t i, size_t stop) {
  if (p.mainBits[0] == 0) StartingCosts(p);
  static thread_local std::vector<Node> nodes;
  nodes.resize(Span + LzMaxMatch + 2);
  while (i < stop) {
    const size_t span = std::min<size_t>(Span, stop - i);
    std::fill(nodes.begin(), nodes.begin() + static_cast<std::ptrdiff_t>(span + LzMaxMatch + 1), Node{});
    nodes[0].price = 0;
    nodes[0].recent = p.recent;
    Run run{p, nodes, i};
    size_t end = 0;
    for (size_t j = 0; j < span; ++j) {
      run.Settle(j);
      p.window.InsertUpTo(i + j);
      run.Relax(j, 1, -1, 0, nodes[j].price + run.LiteralPrice(i + j));
      run.forced = {0, -1, 0};
      int longest = run.NewDistances(j, run.Repeats(j));
      if (longest >= p.level.niceLength) {
        // So long a match is taken as it stands, whatever came before.
        Node& n = nodes[j + longest];
        n.price = nodes[j].price;
        n.length = static_cast<uint16_t>(longest);
        n.repeat = static_cast<int8_t>(run.forced.repeat);
        n.d = run.forced.d;
        end = j + longest;
        break;
      }
    }
    if (end == 0) end = run.last;
    // The path back from the end, then its tokens in order.
    std::vector<size_t> path;
    for (size_t j = end; j > 0; j -= nodes[j].length) path.push_back(j);
    std::reverse(path.begin(), path.end());
    size_t from = 0;
    for (size_t j : path) {
      const Node& n = nodes[j];
      if (n.length <= 1) {
        p.tokens.push_back(LiteralToken(p.window.bytes[i + from]));
      } else {
        p.tokens.push_back(n.repeat >= 0 ? RepeatToken(n.repeat, n.length) : DistanceToken(n.d, n.length));
      }
      from = j;
    }
    // The distances as the decoder will hold them after the last token.
    for (size_t j : path) run.Settle(j);
    p.recent = nodes[end].recent;
    i += end;
  }
  return i;
}
