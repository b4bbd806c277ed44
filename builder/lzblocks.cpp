/*
 * Turns literals and matches into tokens and codes runs of tokens as blocks. CodeFor counts a
 * block's symbols and picks the code widths, and both WriteBlock and BlockCost start from it.
 * WriteBlock then derives the codes and emits width lists, count and tokens, while BlockCost only
 * adds up bits and writes nothing.
 */
#include "builder/lzblocks.h"

#include <bit>
#include <utility>

#include "builder/prefixcode.h"
#include "builder/widthlist.h"

LzToken RepeatToken(int k, int length) {
  return {static_cast<uint16_t>(256 + k), static_cast<uint8_t>(length - RepeatMinLength(k)), 0, 0};
}

// Splits d into a class, its bit width b, and the b - 1 bits below its top bit. For d = 5, b is 3,
// so the symbol is 263 with two extra bits holding 5 - 4 = 1.
LzToken DistanceToken(uint32_t d, int length) {
  int b = std::bit_width(d);  // 0 and 1 have symbols of their own
  LzToken token{static_cast<uint16_t>(260 + b), static_cast<uint8_t>(length - MinLengthFor(d)), 0, 0};
  if (b >= 2) {
    token.extraBits = static_cast<uint8_t>(b - 1);
    token.extra = d - (1u << (b - 1));
  }
  return token;
}

namespace {

struct BlockCode {
  std::vector<uint8_t> mainWidths, lengthWidths;
  std::vector<uint32_t> mainCodes, lengthCodes;
};

BlockCode CodeFor(const LzToken* tokens, size_t count) {
  std::vector<uint32_t> mainFrequencies(MainSymbols, 0), lengthFrequencies(LengthSymbols, 0);
  for (size_t k = 0; k < count; ++k) {
    ++mainFrequencies[tokens[k].main];
    // Literals carry no length symbol, so counting their zero length would skew the length code.
    if (tokens[k].main >= 256) ++lengthFrequencies[tokens[k].length];
  }
  BlockCode code;
  code.mainWidths = LimitedCodeWidths(mainFrequencies, CodeTableBits);
  code.lengthWidths = LimitedCodeWidths(lengthFrequencies, CodeTableBits);
  return code;
}

// The decoder builds each table over the symbols its list sends, so the
// codes come from that same range.
std::vector<uint32_t> CodesOfSentList(const std::vector<uint8_t>& widths) {
  std::vector<uint8_t> sent(widths.begin(), widths.begin() + SentWidthCount(widths));
  std::vector<uint32_t> codes = DecoderCodes(sent, CodeTableBits);
  // Back to full size, so that a token's symbol can index the codes directly.
  codes.resize(widths.size(), 0);
  return codes;
}

uint64_t SymbolBits(const BlockCode& code, const LzToken* tokens, size_t count) {
  // Starts with the 15 bits of the symbol count that WriteBlock puts before the tokens.
  uint64_t bits = 15;
  for (size_t k = 0; k < count; ++k) {
    const LzToken& t = tokens[k];
    bits += code.mainWidths[t.main] + t.extraBits;
    if (t.main >= 256) bits += code.lengthWidths[t.length];
  }
  return bits;
}

}  // namespace

BlockWidths WriteBlock(BitWriter& out, const LzToken* tokens, size_t count) {
  BlockCode code = CodeFor(tokens, count);
  code.mainCodes = CodesOfSentList(code.mainWidths);
  code.lengthCodes = CodesOfSentList(code.lengthWidths);
  WriteCodeWidths(out, code.mainWidths);
  WriteCodeWidths(out, code.lengthWidths);
  out.Put(static_cast<uint32_t>(count), 15);
  for (size_t k = 0; k < count; ++k) {
    const LzToken& t = tokens[k];
    out.Put(code.mainCodes[t.main], code.mainWidths[t.main]);
    if (t.main < 256) continue;
    // The extra bits go between the main symbol and the length; a repeat has none.
    out.Put(t.extra, t.extraBits);
    out.Put(code.lengthCodes[t.length], code.lengthWidths[t.length]);
  }
  return {std::move(code.mainWidths), std::move(code.lengthWidths)};
}

uint64_t BlockCost(const LzToken* tokens, size_t count) {
  BlockCode code = CodeFor(tokens, count);
  uint64_t tables = EstimateCodeWidthsBits(code.mainWidths) + EstimateCodeWidthsBits(code.lengthWidths);
  return tables + SymbolBits(code, tokens, count);
}
