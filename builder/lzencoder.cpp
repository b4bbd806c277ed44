#include "builder/lzencoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "builder/lzblocks.h"

namespace {

constexpr uint32_t DictionarySize = 1u << AceDictionaryBits;
// Matches start at most this far back (the byte d + 1 back with d below the
// dictionary size), so source and destination never meet in the dictionary.
constexpr uint32_t MaxBack = DictionarySize - 1;
constexpr int HashBits = 16;
constexpr int MaxMatch = 259;

struct LevelSettings {
  int chainLimit;   // candidates tried per position
  int niceLength;   // a match this long is taken without looking further
  bool lazy;        // look one byte ahead for a better match
  int splitDepth;   // how often a block may be halved when that is cheaper
};

constexpr std::array<LevelSettings, 9> Levels = {{
    {4, 16, false, 0},
    {8, 32, false, 0},
    {12, 48, true, 1},
    {24, 64, true, 2},
    {48, 128, true, 3},
    {96, 160, true, 3},
    {256, 259, true, 4},
    {512, 259, true, 4},
    {1024, 259, true, 5},
}};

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

}  // namespace

struct LzCompressor::State {
  const unsigned char* data;
  size_t size;
  LevelSettings level;
  std::vector<int32_t> head = std::vector<int32_t>(size_t{1} << HashBits, -1);
  std::vector<int32_t> previous = std::vector<int32_t>(DictionarySize, -1);
  size_t insertedUpTo = 0;

  // The member being coded, and the distances the decoder remembers.
  size_t end = 0, historyStart = 0;
  std::array<uint32_t, 4> recent{};  // most recent first

  uint32_t Hash(size_t pos) const {
    uint32_t v = (uint32_t{data[pos]} << 16) | (uint32_t{data[pos + 1]} << 8) | data[pos + 2];
    return (v * 2654435761u) >> (32 - HashBits);
  }

  void InsertUpTo(size_t pos) {
    for (; insertedUpTo < pos; ++insertedUpTo) {
      if (insertedUpTo + 3 > size) continue;
      uint32_t h = Hash(insertedUpTo);
      previous[insertedUpTo & (DictionarySize - 1)] = head[h];
      head[h] = static_cast<int32_t>(insertedUpTo);
    }
  }

  // Compares eight bytes at a time while they fit within limit.
  int MatchLength(size_t pos, size_t source, int limit) const {
    int n = 0;
    while (n + 8 <= limit) {
      uint64_t a, b;
      std::memcpy(&a, data + source + n, 8);
      std::memcpy(&b, data + pos + n, 8);
      if (a != b) {
        uint64_t differ = a ^ b;  // the first differing byte is the first in memory
        int bit = std::endian::native == std::endian::little ? std::countr_zero(differ) : std::countl_zero(differ);
        return n + bit / 8;
      }
      n += 8;
    }
    while (n < limit && data[source + n] == data[pos + n]) ++n;
    return n;
  }

  int Room(size_t pos) const { return static_cast<int>(std::min<size_t>(MaxMatch, end - pos)); }

  Choice BestRepeat(size_t pos) const {
    Choice best;
    for (int k = 0; k < 4; ++k) {
      uint32_t back = recent[k] + 1;
      if (back > pos - historyStart) continue;
      int length = MatchLength(pos, pos - back, std::min(Room(pos), RepeatMaxLength(k)));
      if (length < RepeatMinLength(k)) continue;
      int gain = RepeatGain(length, k);
      if (gain > best.gain) best = {length, k, recent[k], gain};
    }
    return best;
  }

  Choice BestNewDistance(size_t pos) const {
    Choice best;
    const int room = Room(pos);
    if (room < 3) return best;
    const size_t lowest = std::max<size_t>(historyStart, pos > MaxBack ? pos - MaxBack : 0);
    int32_t candidate = head[Hash(pos)];
    int bestLength = 2;
    for (int tries = level.chainLimit; tries > 0 && candidate >= 0; --tries) {
      size_t source = static_cast<size_t>(candidate);
      if (source < lowest || source >= pos) break;
      uint32_t d = static_cast<uint32_t>(pos - source - 1);
      int limit = std::min(room, MaxLengthFor(d));
      if (bestLength < limit && data[source + bestLength] == data[pos + bestLength]) {
        int length = MatchLength(pos, source, limit);
        if (length > bestLength && length >= MinLengthFor(d)) {
          int gain = DistanceGain(length, d);
          if (gain > best.gain) {
            best = {length, -1, d, gain};
            bestLength = length;
            if (length >= level.niceLength || length == limit) break;
          }
        }
      }
      int32_t next = previous[source & (DictionarySize - 1)];
      if (next >= candidate) break;
      candidate = next;
    }
    return best;
  }

  Choice Best(size_t pos) {
    InsertUpTo(pos);
    Choice repeat = BestRepeat(pos);
    if (repeat.length >= level.niceLength || repeat.length >= std::min(Room(pos), RepeatMaxLength(0)))
      return repeat;
    Choice fresh = BestNewDistance(pos);
    return fresh.gain > repeat.gain ? fresh : repeat;
  }

  void Remember(const Choice& c) {
    if (c.repeat >= 0) {
      std::rotate(recent.begin(), recent.begin() + c.repeat, recent.begin() + c.repeat + 1);
    } else {
      std::rotate(recent.begin(), recent.begin() + 3, recent.end());
      recent[0] = c.d;
    }
  }

  std::vector<LzToken> Parse(size_t begin) {
    std::vector<LzToken> tokens;
    tokens.reserve((end - begin) / 3 + 16);
    size_t pos = begin;
    while (pos < end) {
      Choice current = Best(pos);
      while (level.lazy && current.length > 0 && current.length < level.niceLength && pos + 1 < end) {
        Choice next = Best(pos + 1);
        if (next.gain <= current.gain + LiteralBits / 2) break;
        tokens.push_back(LiteralToken(data[pos]));
        ++pos;
        current = next;
      }
      if (current.length == 0) {
        tokens.push_back(LiteralToken(data[pos]));
        ++pos;
        continue;
      }
      tokens.push_back(current.repeat >= 0 ? RepeatToken(current.repeat, current.length)
                                           : DistanceToken(current.d, current.length));
      Remember(current);
      pos += current.length;
    }
    return tokens;
  }

  // A block is halved while the halves with tables of their own cost less.
  void WriteBlocks(BitWriter& out, const LzToken* tokens, size_t count, int depth) {
    if (depth > 0 && count >= 2048) {
      size_t half = count / 2;
      uint64_t whole = BlockCost(tokens, count);
      uint64_t split = BlockCost(tokens, half) + BlockCost(tokens + half, count - half);
      if (split < whole) {
        WriteBlocks(out, tokens, half, depth - 1);
        WriteBlocks(out, tokens + half, count - half, depth - 1);
        return;
      }
    }
    WriteBlock(out, tokens, count);
  }
};

LzCompressor::LzCompressor(const unsigned char* data, size_t size, int level)
    : state_(new State{data, size, Levels[std::clamp(level, 1, 9) - 1]}) {}
LzCompressor::~LzCompressor() = default;

std::vector<unsigned char> LzCompressor::Compress(size_t begin, size_t end, size_t historyStart) {
  State& s = *state_;
  s.end = end;
  s.historyStart = historyStart;
  s.recent = {0, 0, 0, 0};
  std::vector<LzToken> tokens = s.Parse(begin);
  s.InsertUpTo(end);
  BitWriter out;
  for (size_t at = 0; at < tokens.size(); at += MaxBlockSymbols) {
    size_t count = std::min<size_t>(MaxBlockSymbols, tokens.size() - at);
    s.WriteBlocks(out, tokens.data() + at, count, s.level.splitDepth);
  }
  return out.Finish();
}
