#include "builder/lzencoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <deque>
#include <future>
#include <memory>
#include <stdexcept>

#include "builder/lzblocks.h"
#include "builder/lzparse.h"

namespace {

// A row holds the latest LzRow::Entries candidates, so no level tries more.
// The cost-driven parse prices every length of every match it tries at each
// position, so its time grows with the square of the lengths it follows
// before taking one as it stands: level 9 takes a match of 64 bytes, which
// costs a fraction of a percent in size and a fifth of its time on text.
constexpr std::array<LzLevel, 9> Levels = {{
    {2, 16, false, 0, false},
    {4, 32, false, 0, false},
    {6, 48, true, 1, false},
    {12, 64, true, 2, false},
    {24, 128, true, 3, false},
    {32, 192, true, 3, false},
    {32, 259, true, 4, false},
    {16, 96, false, 4, true},
    {32, 64, false, 5, true},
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

// A member longer than this is cut into pieces of it. Each piece is parsed
// on its own, with the dictionary's worth of bytes before it as history and
// no remembered distance that the piece before would have left, so that the
// pieces can be parsed side by side and the stream is the same however many
// are. Its blocks are written in order, each piece ending its last block.
constexpr size_t CutPiece = size_t{4} << 20;
// A remembered distance a piece cannot know: no match reaches that far.
constexpr uint32_t UnknownDistance = 0xFFFFFFFFu;

// The parse of a run of bytes that arrive in order: the members of an
// archive, or one piece of a member that was cut.
struct StreamParse {
  LzParse parse;
  BitWriter out;
  uint64_t memberEnd = 0;     // stream positions
  uint64_t historyStart = 0;
  uint64_t parsed = 0;

  explicit StreamParse(const LzLevel& level) {
    parse.level = level;
    if (level.optimal) parse.window.UseFar();
  }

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

  // Bytes before the first member that it may refer to, not parsed.
  void TakeHistory(const unsigned char* bytes, size_t count) {
    LzWindow& w = parse.window;
    for (size_t at = 0; at < count; at += LzWindow::PieceSize) {
      size_t piece = std::min(count - at, LzWindow::PieceSize);
      w.Append(bytes + at, piece, w.filled);
    }
    parsed = w.base + w.filled;
    memberEnd = parsed;
  }

  // A member stored as it is: its bytes are history, entered into the
  // tables as they come so that the window can slide past them.
  void PassOver(const unsigned char* bytes, size_t count) {
    LzWindow& w = parse.window;
    for (size_t at = 0; at < count; at += LzWindow::PieceSize) {
      size_t piece = std::min(count - at, LzWindow::PieceSize);
      w.Append(bytes + at, piece, w.filled);
      w.InsertUpTo(w.filled);
    }
    parsed = w.base + w.filled;
    memberEnd = parsed;
  }

  // The last bytes before the parse position that a member beginning now
  // may refer to, at most count of them.
  std::vector<unsigned char> History(size_t count) const {
    const LzWindow& w = parse.window;
    uint64_t from = std::max<uint64_t>(historyStart, w.base);
    uint64_t end = w.base + w.filled;
    if (end - from > count) from = end - count;
    return {w.bytes.begin() + static_cast<std::ptrdiff_t>(from - w.base), w.bytes.begin() + static_cast<std::ptrdiff_t>(end - w.base)};
  }

  void BeginMember(uint64_t size, bool keepHistory, uint32_t recent) {
    const uint64_t start = parse.window.base + parse.window.filled;
    parsed = start;
    memberEnd = start + size;
    if (!keepHistory) historyStart = start;
    parse.recent = {recent, recent, recent, recent};
    parse.tokens.clear();
    out = BitWriter();
  }

  void Feed(const unsigned char* bytes, size_t count) {
    LzWindow& w = parse.window;
    if (w.base + w.filled + count > memberEnd) throw std::logic_error("LzCompressor::Feed: more than the member holds");
    while (count > 0) {
      size_t piece = std::min(count, LzWindow::PieceSize);
      w.Append(bytes, piece, static_cast<size_t>(parsed - w.base));
      ParseAvailable();
      bytes += piece;
      count -= piece;
    }
  }

  void FinishMember() {
    if (parse.window.base + parse.window.filled != memberEnd)
      throw std::logic_error("LzCompressor::FinishMember: the member is not complete");
    ParseAvailable();
    WriteTokens(true);
  }
};

// One piece of a cut member: input holds its history, then its bytes.
BitWriter ParsePiece(const LzLevel& level, const std::vector<unsigned char>& input, size_t history, bool first) {
  auto piece = std::make_unique<StreamParse>(level);
  piece->TakeHistory(input.data(), history);
  piece->BeginMember(input.size() - history, true, first ? 0 : UnknownDistance);
  piece->Feed(input.data() + history, input.size() - history);
  piece->FinishMember();
  return std::move(piece->out);
}

}  // namespace

struct LzCompressor::State {
  LzLevel level;
  unsigned threads = 1;
  std::unique_ptr<StreamParse> stream;  // members that are not cut, in order
  // A member being cut into pieces.
  bool cutting = false;
  std::vector<unsigned char> gathered;  // the next piece's history, then its bytes so far
  size_t history = 0;
  bool firstPiece = false;
  std::deque<std::future<BitWriter>> parsing;
  BitWriter out;
  // Eight-byte runs of the member being looked at, by hash.
  static constexpr int SeenBits = 16;
  std::vector<uint64_t> seen;

  // The oldest piece's bits, once they are there.
  void TakeOldest(std::vector<unsigned char>& packed) {
    out.Append(parsing.front().get());
    parsing.pop_front();
    out.TakeWords(packed);
  }

  void StartPiece(std::vector<unsigned char>& packed) {
    if (parsing.size() >= threads) TakeOldest(packed);
    std::vector<unsigned char> input = std::move(gathered);
    const size_t keep = std::min<size_t>(AceDictionarySize, input.size() - history);
    gathered.reserve(keep + CutPiece);
    gathered.assign(input.end() - static_cast<std::ptrdiff_t>(keep), input.end());
    const size_t inputHistory = history;
    const bool first = firstPiece;
    history = keep;
    firstPiece = false;
    // On one thread the piece is parsed at once, in the same way.
    std::launch how = threads > 1 ? std::launch::async : std::launch::deferred;
    parsing.push_back(std::async(how, [lvl = level, in = std::move(input), inputHistory, first] {
      return ParsePiece(lvl, in, inputHistory, first);
    }));
    if (threads == 1) TakeOldest(packed);
  }
};

LzCompressor::LzCompressor(int level, unsigned threads) : state_(new State{}) {
  state_->level = Levels[std::clamp(level, 1, 9) - 1];
  state_->threads = std::max(1u, threads);
  state_->stream = std::make_unique<StreamParse>(state_->level);
}
LzCompressor::~LzCompressor() {
  // Pieces still parsing (the member was given up on) end before their state goes.
  for (auto& piece : state_->parsing)
    if (piece.valid()) piece.wait();
}

void LzCompressor::BeginMember(uint64_t size, bool keepHistory) {
  State& s = *state_;
  s.cutting = size > CutPiece;
  if (!s.cutting) {
    s.stream->BeginMember(size, keepHistory, 0);
    return;
  }
  s.parsing.clear();
  s.out = BitWriter();
  s.gathered.clear();
  if (keepHistory) s.gathered = s.stream->History(AceDictionarySize);
  s.gathered.reserve(s.gathered.size() + CutPiece);
  s.history = s.gathered.size();
  // A fresh parse follows the member (FinishMember): the tables go now.
  s.stream.reset();
  s.firstPiece = true;
}

void LzCompressor::Feed(const unsigned char* bytes, size_t count, std::vector<unsigned char>& packed) {
  State& s = *state_;
  if (!s.cutting) {
    s.stream->Feed(bytes, count);
    s.stream->out.TakeWords(packed);
    return;
  }
  while (count > 0) {
    size_t room = CutPiece - (s.gathered.size() - s.history);
    size_t take = std::min(count, room);
    s.gathered.insert(s.gathered.end(), bytes, bytes + take);
    bytes += take;
    count -= take;
    if (take == room) s.StartPiece(packed);
  }
}

namespace {

// Whether the byte counts are nearly even: some 7.9 bits a byte or more.
bool NearlyEvenCounts(const unsigned char* bytes, size_t count) {
  // Four tables, so that runs of one byte do not wait on one counter.
  std::array<std::array<uint32_t, 256>, 4> counts{};
  size_t k = 0;
  for (; k + 4 <= count; k += 4) {
    ++counts[0][bytes[k]];
    ++counts[1][bytes[k + 1]];
    ++counts[2][bytes[k + 2]];
    ++counts[3][bytes[k + 3]];
  }
  for (; k < count; ++k) ++counts[0][bytes[k]];
  double bits = 0;
  for (int v = 0; v < 256; ++v) {
    uint32_t c = counts[0][v] + counts[1][v] + counts[2][v] + counts[3][v];
    if (c) bits -= static_cast<double>(c) * std::log2(static_cast<double>(c) / static_cast<double>(count));
  }
  return bits >= 7.9 * static_cast<double>(count);
}

// Bit k set where block[k]'s low four bits are 5: about one byte in 16 of
// bytes whose counts are nearly even.
uint32_t ChosenIn(const unsigned char* block) {
#if defined(__SSE2__)
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
  const __m128i low = _mm_and_si128(v, _mm_set1_epi8(0x0F));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, _mm_set1_epi8(0x05))));
#else
  uint32_t bits = 0;
  for (int k = 0; k < 16; ++k) bits |= uint32_t{(block[k] & 0x0F) == 0x05} << k;
  return bits;
#endif
}

}  // namespace

bool LzCompressor::LooksIncompressible(const unsigned char* bytes, size_t count, bool memberStart) {
  // Too few bytes for their counts to tell anything.
  if (count < 4096 || !NearlyEvenCounts(bytes, count)) return false;
  std::vector<uint64_t>& seen = state_->seen;
  if (memberStart) seen.assign(size_t{1} << State::SeenBits, 0);
  // The eight-byte runs that start at a chosen byte, chosen by their
  // contents so that both copies of a repeat choose the same: each is looked
  // for among the member's chosen runs before it (a repeat of a few hundred
  // bytes is all but sure to be found, far back too while the entries last)
  // and in the history through the tables' latest entry for its first four
  // bytes; then entered.
  const StreamParse* stream = state_->stream.get();
  auto repeats = [&](size_t i) {
    uint64_t eight;
    std::memcpy(&eight, bytes + i, 8);
    uint64_t& entry = seen[static_cast<size_t>((eight * 0x9E3779B97F4A7C15ull) >> (64 - State::SeenBits))];
    if (entry == eight && eight != 0) return true;
    entry = eight;
    if (!stream) return false;
    const LzWindow& w = stream->parse.window;
    int32_t at = -1;
    w.CandidatesOf(static_cast<uint32_t>(eight)).Next(at);
    return at >= 0 && static_cast<size_t>(at) + 8 <= w.filled && w.Load64(static_cast<size_t>(at)) == eight &&
           w.base + static_cast<uint64_t>(at) >= stream->historyStart;
  };
  for (size_t block = 0; block + 16 + 8 <= count; block += 16)
    for (uint32_t chosen = ChosenIn(bytes + block); chosen; chosen &= chosen - 1)
      if (repeats(block + static_cast<size_t>(std::countr_zero(chosen)))) return false;
  return true;
}

void LzCompressor::PassOver(const unsigned char* last, size_t count, uint64_t size) {
  State& s = *state_;
  if (size > count) {
    // Nothing before the member can be reached past its last MiB.
    s.stream = std::make_unique<StreamParse>(s.level);
  }
  s.stream->PassOver(last, count);
}

void LzCompressor::FinishMember(std::vector<unsigned char>& packed) {
  State& s = *state_;
  if (!s.cutting) {
    s.stream->FinishMember();
    std::vector<unsigned char> rest = s.stream->out.Finish();
    packed.insert(packed.end(), rest.begin(), rest.end());
    return;
  }
  if (s.gathered.size() > s.history) s.StartPiece(packed);
  while (!s.parsing.empty()) s.TakeOldest(packed);
  std::vector<unsigned char> rest = s.out.Finish();
  packed.insert(packed.end(), rest.begin(), rest.end());
  // The members after it see the member's last bytes as a fresh parse
  // would, whatever the number of threads.
  s.stream = std::make_unique<StreamParse>(s.level);
  s.stream->PassOver(s.gathered.data(), s.gathered.size());
  s.gathered.clear();
  s.cutting = false;
}
