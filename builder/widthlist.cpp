#include "builder/widthlist.h"

#include <algorithm>
#include <limits>

#include "builder/prefixcode.h"

namespace {

constexpr int RunMin = 4;
constexpr int RunMax = 19;

struct WidthToken {
  uint8_t symbol;   // a delta below the modulus, or the modulus for a run
  uint8_t runBits;  // run length minus 4, for a run
};

struct WidthPlan {
  int base = 0;
  int modulus = 0;
  std::vector<WidthToken> tokens;
  std::vector<uint8_t> codeWidths;  // of width-code symbols 0..modulus
  uint64_t bits = std::numeric_limits<uint64_t>::max();
};

// Deltas of the decoded values (width − base, or 0 for an unused symbol),
// with runs of four or more zero deltas folded; a run may run past the last
// entry, where the decoder cuts it.
std::vector<WidthToken> Tokenize(const std::vector<uint8_t>& widths, int base, int modulus) {
  std::vector<WidthToken> tokens;
  const size_t count = widths.size();
  int previous = 0;
  size_t i = 0;
  while (i < count) {
    int value = widths[i] ? widths[i] - base : 0;
    int delta = (i == 0 || modulus == 0) ? value : (value - previous + modulus) % modulus;
    if (delta == 0) {
      size_t run = 1;
      while (i + run < count && run < RunMax) {
        int next = widths[i + run] ? widths[i + run] - base : 0;
        if (modulus == 0 ? next != 0 : next != value) break;
        ++run;
      }
      bool reachesEnd = i + run == count;
      if (modulus == 0 || run >= RunMin || (reachesEnd && run >= 2)) {
        tokens.push_back({static_cast<uint8_t>(modulus), static_cast<uint8_t>(run >= RunMin ? run - RunMin : 0)});
        i += std::max<size_t>(run, RunMin);
        previous = value;
        continue;
      }
    }
    tokens.push_back({static_cast<uint8_t>(delta), 0});
    previous = value;
    ++i;
  }
  return tokens;
}

WidthPlan PlanFor(const std::vector<uint8_t>& widths, int base, int modulus) {
  WidthPlan plan;
  plan.base = base;
  plan.modulus = modulus;
  plan.tokens = Tokenize(widths, base, modulus);
  std::vector<uint32_t> frequencies(modulus + 1, 0);
  for (const auto& t : plan.tokens) ++frequencies[t.symbol];
  plan.codeWidths = LimitedCodeWidths(frequencies, WidthCodeMaxWidth);
  plan.bits = 9 + 4 + 4 + 3 * (modulus + 1);
  for (const auto& t : plan.tokens)
    plan.bits += plan.codeWidths[t.symbol] + (t.symbol == modulus ? 4 : 0);
  return plan;
}

struct WidthRange {
  int low = 16, high = 0;  // of the used widths; high 0 when none is used
};

WidthRange RangeOf(const std::vector<uint8_t>& widths) {
  WidthRange range;
  for (uint8_t w : widths)
    if (w) {
      range.low = std::min<int>(range.low, w);
      range.high = std::max<int>(range.high, w);
    }
  return range;
}

// The cheapest base and modulus: every used width must decode to 1..modulus−1.
WidthPlan ChoosePlan(const std::vector<uint8_t>& widths) {
  auto [low, high] = RangeOf(widths);
  if (high == 0) return PlanFor(widths, 0, 0);
  // The best pairs lie close to the tightest range; the wider ones only
  // cost more bits per width code.
  constexpr int Reach = 4;
  WidthPlan best;
  for (int base = std::max(0, low - Reach); base < low; ++base)
    for (int modulus = high - base + 1; modulus <= std::min(15, high - base + Reach); ++modulus) {
      WidthPlan plan = PlanFor(widths, base, modulus);
      if (plan.bits < best.bits) best = std::move(plan);
    }
  return best;
}

}  // namespace

size_t SentWidthCount(const std::vector<uint8_t>& widths) {
  size_t count = widths.size();
  while (count > 1 && widths[count - 1] == 0) --count;
  return count;
}

uint64_t EstimateCodeWidthsBits(const std::vector<uint8_t>& allWidths) {
  std::vector<uint8_t> widths(allWidths.begin(), allWidths.begin() + SentWidthCount(allWidths));
  auto [low, high] = RangeOf(widths);
  if (high == 0) return PlanFor(widths, 0, 0).bits;
  // The tightest range is the usual winner of the full search.
  return PlanFor(widths, low - 1, high - low + 2).bits;
}

uint64_t WriteCodeWidths(BitWriter& out, const std::vector<uint8_t>& allWidths) {
  std::vector<uint8_t> widths(allWidths.begin(), allWidths.begin() + SentWidthCount(allWidths));
  WidthPlan plan = ChoosePlan(widths);
  std::vector<uint32_t> codes = DecoderCodes(plan.codeWidths, WidthCodeMaxWidth);
  uint64_t start = out.BitCount();
  out.Put(static_cast<uint32_t>(widths.size() - 1), 9);
  out.Put(plan.base, 4);
  out.Put(plan.modulus, 4);
  for (uint8_t w : plan.codeWidths) out.Put(w, 3);
  for (const auto& t : plan.tokens) {
    out.Put(codes[t.symbol], plan.codeWidths[t.symbol]);
    if (t.symbol == plan.modulus) out.Put(t.runBits, 4);
  }
  return out.BitCount() - start;
}
