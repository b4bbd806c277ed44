#include "builder/lzencoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <stdexcept>

#include "builder/lzblocks.h"
#include "builder/lzparse.h"

namespace {

// A row holds the latest LzRow::Entries candidates, so no level tries more.
constexpr std::array<LzLevel, 9> Levels = {{
    {2, 16, false, 0, false},
    {4, 32, false, 0, false},
    {6, 48, true, 1, false},
    {12, 64, true, 2, false},
    {24, 128, true, 3, false},
    {32, 192, true, 3, false},
    {32, 259, true, 4, false},
    {16, 96, false, 4, true},
    {32, 192, false, 5, true},
}};

// The parse goes on in segments; each is first given a cheap look, and one
// that shows almost no repeats is sent as literals without a match search.
constexpr size_t SegmentSize = size_t{64} << 10;
// Bytes a segment's last token may read beyond it: a lazy look one byte on,
// a longest match, and the eight-byte compare.
constexpr size_t Lookahead = 1 + LzMaxMatch + 8;
static_assert(SegmentSize + Lookahead < LzWindow::PieceSize);

// A candidate for the bytes at the current position, with a rough worth in
// bits saved over sending them as literals.
struct Choice {
  int length = 0;   // 0: a literal
  int repeat = -1;  // 0..3 for a repeated distance
  uint32_t d = 0;   // coded distance of a new one
  int gain = 0;
};

constexpr int LiteralBits = 9;

int RepeatGain(int length, int k) { return length * LiteralBits - 9 - k; }
int DistanceGain(int length, uint32_t d) {
  int extra = d < 2 ? 0 : static_cast<int>(std::bit_width(d)) - 1;
  return length * LiteralBits - 13 - extra;
}

Choice BestRepeat(const LzParse& p, size_t i) {
  Choice best;
  for (int k = 0; k < 4; ++k) {
    size_t back = size_t{p.recent[k]} + 1;
    if (back > i - p.historyStart) continue;
    int length = p.window.MatchLength(i, i - back, std::min(p.Room(i), RepeatMaxLength(k)));
    if (length < RepeatMinLength(k)) continue;
    int gain = RepeatGain(length, k);
    if (gain > best.gain) best = {length, k, p.recent[k], gain};
  }
  return best;
}

void Consider(const LzParse& p, size_t i, size_t source, Choice& best) {
  uint32_t d = static_cast<uint32_t>(i - source - 1);
  int length = p.window.MatchLength(i, source, std::min(p.Room(i), MaxLengthFor(d)));
  if (length < MinLengthFor(d)) return;
  int gain = DistanceGain(length, d);
  if (gain > best.gain) best = {length, -1, d, gain};
}

Choice BestNewDistance(const LzParse& p, size_t i) {
  Choice best;
  const int room = p.Room(i);
  if (room < 4) return best;
  const LzWindow& w = p.window;
  const size_t lowest = p.Lowest(i);
  const uint32_t four = w.Load32(i);
  // Three bytes close by are worth a match; the rows only know four.
  int32_t near = w.near[LzWindow::NearHash(four)];
  if (near >= 0 && static_cast<size_t>(near) >= lowest && static_cast<size_t>(near) < i &&
      i - static_cast<size_t>(near) <= 8192)
    Consider(p, i, static_cast<size_t>(near), best);
  LzWindow::Candidates candidates = w.CandidatesOf(four);
  int32_t candidate;
  for (int tries = p.level.tries; tries > 0 && candidates.Next(candidate); --tries) {
    if (candidate < 0 || static_cast<size_t>(candidate) < lowest) break;  // the rest are older still
    size_t source = static_cast<size_t>(candidate);
    int known = std::max(best.length, 3);
    if (known < room && w.bytes[source + known] == w.bytes[i + known] && w.Load32(source) == four) {
      Consider(p, i, source, best);
      if (best.length >= p.level.niceLength || best.length >= room) break;
    }
  }
  return best;
}

Choice Best(LzParse& p, size_t i) {
  p.window.InsertUpTo(i);
  Choice repeat = BestRepeat(p, i);
  if (repeat.length >= p.level.niceLength || repeat.length >= std::min(p.Room(i), RepeatMaxLength(0)))
    return repeat;
  Choice fresh = BestNewDistance(p, i);
  return fresh.gain > repeat.gain ? fresh : repeat;
}

void Remember(LzParse& p, const Choice& c) {
  if (c.repeat >= 0) ReuseRecentDistance(p.recent, static_cast<unsigned>(c.repeat));
  else RememberNewDistance(p.recent, c.d);
}

size_t GreedyParse(LzParse& p, size_t i, size_t stop) {
  const unsigned char* data = p.window.bytes.data();
  while (i < stop) {
    Choice current = Best(p, i);
    while (p.level.lazy && current.length > 0 && current.length < p.level.niceLength && i + 1 < p.end &&
           i < stop) {
      Choice next = Best(p, i + 1);
      if (next.gain <= current.gain + LiteralBits / 2) break;
      p.tokens.push_back(LiteralToken(data[i]));
      ++i;
      current = next;
    }
    if (current.length == 0) {
      p.tokens.push_back(LiteralToken(data[i]));
      ++i;
      continue;
    }
    p.tokens.push_back(current.repeat >= 0 ? RepeatToken(current.repeat, current.length)
                                           : DistanceToken(current.d, current.length));
    Remember(p, current);
    i += current.length;
  }
  return i;
}

// The cheap look: a single probe per position into the history and into
// the segment itself. Where it finds repeats for less than one byte in 32,
// a full search would hardly do better than literals.
bool LooksIncompressible(const LzParse& p, size_t from, size_t to) {
  constexpr int LocalBits = 12;
  if (to - from < SegmentSize / 4) return false;
  const LzWindow& w = p.window;
  std::array<int32_t, 1 << LocalBits> local;
  local.fill(-1);
  size_t covered = 0, misses = 0;
  for (size_t i = from; i + 8 <= to;) {
    const uint32_t four = w.Load32(i);
    const int limit = static_cast<int>(std::min<size_t>(LzMaxMatch, to - i));
    int length = 0;
    int32_t old = -1;
    w.CandidatesOf(four).Next(old);
    if (old >= 0 && static_cast<size_t>(old) >= p.Lowest(i) && w.Load32(old) == four)
      length = w.MatchLength(i, static_cast<size_t>(old), limit);
    int32_t& slot = local[(four * 2654435761u) >> (32 - LocalBits)];
    if (length < 4 && slot >= 0 && w.Load32(slot) == four)
      length = std::max(length, w.MatchLength(i, static_cast<size_t>(slot), limit));
    slot = static_cast<int32_t>(i);
    if (length >= 4) {
      covered += length;
      if (covered * 32 >= to - from) return false;  // enough to be worth a search
      i += length;
      misses = 0;
    } else {
      // Where nothing repeats the look goes on in longer steps.
      i += 1 + (misses++ >> 6);
    }
  }
  return true;
}

size_t LiteralRun(LzParse& p, size_t i, size_t stop) {
  p.window.InsertUpTo(stop, 4);
  for (; i < stop; ++i) p.tokens.push_back(LiteralToken(p.window.bytes[i]));
  return i;
}

}  // namespace

struct LzCompressor::State {
  LzParse parse;
  BitWriter out;
  uint64_t memberEnd = 0;     // stream positions
  uint64_t historyStart = 0;
  uint64_t parsed = 0;

  // A block is halved while the halves with tables of their own cost less.
  void WriteBlocks(const LzToken* tokens, size_t count, int depth) {
    if (depth > 0 && count >= 2048) {
      size_t half = count / 2;
      uint64_t whole = BlockCost(tokens, count);
      uint64_t split = BlockCost(tokens, half) + BlockCost(tokens + half, count - half);
      if (split < whole) {
        WriteBlocks(tokens, half, depth - 1);
        WriteBlocks(tokens + half, count - half, depth - 1);
        return;
      }
    }
    BlockWidths widths = WriteBlock(out, tokens, count);
    if (parse.level.optimal) TakeBlockCosts(parse, widths);
  }

  // Codes the tokens in blocks of the largest count, and at the member's
  // end whatever is left.
  void WriteTokens(bool all) {
    std::vector<LzToken>& tokens = parse.tokens;
    size_t at = 0;
    while (tokens.size() - at >= MaxBlockSymbols || (all && at < tokens.size())) {
      size_t count = std::min<size_t>(MaxBlockSymbols, tokens.size() - at);
      WriteBlocks(tokens.data() + at, count, parse.level.splitDepth);
      at += count;
    }
    tokens.erase(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(at));
  }

  // Parses every segment whose bytes and lookahead are in the window; with
  // the whole member there, up to its end.
  void ParseAvailable() {
    LzWindow& w = parse.window;
    const uint64_t base = w.base;
    const bool whole = base + w.filled >= memberEnd;
    parse.end = static_cast<size_t>(memberEnd - base);
    parse.historyStart = historyStart > base ? static_cast<size_t>(historyStart - base) : 0;
    size_t i = static_cast<size_t>(parsed - base);
    while (i < parse.end) {
      size_t stop = std::min(i + SegmentSize, parse.end);
      if (!whole && stop + Lookahead > w.filled) break;
      if (LooksIncompressible(parse, i, stop)) i = LiteralRun(parse, i, stop);
      else if (parse.level.optimal) i = OptimalParse(parse, i, stop);
      else i = GreedyParse(parse, i, stop);
      WriteTokens(false);
    }
    parsed = base + i;
  }
};

LzCompressor::LzCompressor(int level) : state_(new State{}) {
  state_->parse.level = Levels[std::clamp(level, 1, 9) - 1];
  if (state_->parse.level.optimal) state_->parse.window.UseFar();
}
LzCompressor::~LzCompressor() = default;

void LzCompressor::BeginMember(uint64_t size, bool keepHistory) {
  State& s = *state_;
  const uint64_t start = s.parse.window.base + s.parse.window.filled;
  s.parsed = start;
  s.memberEnd = start + size;
  if (!keepHistory) s.historyStart = start;
  s.parse.recent = {0, 0, 0, 0};
  s.parse.tokens.clear();
  s.out = BitWriter();
}

void LzCompressor::Feed(const unsigned char* bytes, size_t count, std::vector<unsigned char>& packed) {
  State& s = *state_;
  LzWindow& w = s.parse.window;
  if (w.base + w.filled + count > s.memberEnd) throw std::logic_error("LzCompressor::Feed: more than the member holds");
  while (count > 0) {
    size_t piece = std::min(count, LzWindow::PieceSize);
    w.Append(bytes, piece, static_cast<size_t>(s.parsed - w.base));
    s.ParseAvailable();
    bytes += piece;
    count -= piece;
  }
  s.out.TakeWords(packed);
}

void LzCompressor::FinishMember(std::vector<unsigned char>& packed) {
  State& s = *state_;
  if (s.parse.window.base + s.parse.window.filled != s.memberEnd)
    throw std::logic_error("LzCompressor::FinishMember: the member is not complete");
  s.ParseAvailable();
  s.WriteTokens(true);
  std::vector<unsigned char> rest = s.out.Finish();
  packed.insert(packed.end(), rest.begin(), rest.end());
}
