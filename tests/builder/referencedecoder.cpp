/*
 * Decodes an ACE archive held in memory apart from the engine's own decoder, borrowing its CRC
 * functions. DecodeArchive walks the headers and hands compressed members to DecodeMember, which
 * draws bits from Bits and gets its codes through ReadWidths and BuildTable. One Dictionary lasts
 * for the whole archive, because members of a solid archive refer back to earlier ones. Faults it
 * detects end in Fail, which throws std::runtime_error.
 */
#include "tests/builder/referencedecoder.h"

#include <algorithm>
#include <utility>
#include <cstring>
#include <stdexcept>

#include "ace/engine.h"

namespace {

uint32_t Get16(const unsigned char* p) { return p[0] | (p[1] << 8); }
uint32_t Get32(const unsigned char* p) { return Get16(p) | (Get16(p + 2) << 16); }

void Fail(const std::string& why) { throw std::runtime_error(why); }

// ---- code assignment, written out from the format ---------------------------
// The order of the symbols of one width is that of one particular quicksort
// (largest width first). The engine and the compressor share their sort; this
// reader has its own, so that a fault in theirs misreads the stream here.
struct SortEntry {
  uint8_t width;
  uint16_t symbol;
};

// Sorts by falling width. The order among equal widths decides which code a symbol gets, so no
// other sort may take its place: for symbols 0, 1, 2 of widths 1, 2, 2 this one yields 2, 1, 0,
// where a stable sort would yield 1, 2, 0.
void QuickSortByWidth(std::vector<SortEntry>& a, int left, int right) {
  int i = left, j = right;
  const uint8_t pivot = a[right].width;
  do {
    while (a[i].width > pivot) ++i;
    while (a[j].width < pivot) --j;
    if (i > j) break;
    std::swap(a[i++], a[j--]);
  } while (i < j);
  // A part of two entries is put in order directly.
  auto sortPart = [&a](int from, int to) {
    if (to - from > 1) QuickSortByWidth(a, from, to);
    else if (a[from].width < a[to].width) std::swap(a[from], a[to]);
  };
  if (left < j) sortPart(left, j);
  if (i < right) sortPart(i, right);
}

// The sorted entries are laid into the table from the last used one (the
// shortest code) on, each over 2^(t - width) entries. A code with fewer than
// two used symbols is read one bit per symbol.
bool BuildTable(int t, int n, uint8_t* widths, uint16_t* table) {
  std::vector<SortEntry> order;
  // n is the highest symbol number, not a count, so n + 1 widths are read.
  for (int k = 0; k <= n; ++k) order.push_back({widths[k], static_cast<uint16_t>(k)});
  if (n != 0) QuickSortByWidth(order, 0, n);
  int used = 0;
  while (used <= n && order[used].width != 0) ++used;
  if (used < 2) {
    // The new width goes back into the caller's array, because DecodeSymbol takes as many bits as
    // stand there.
    widths[order[0].symbol] = 1;
    used = 1;
  }
  const long size = 1L << t;
  long next = 0;
  for (int k = used - 1; k >= 0 && next < size; --k) {
    int width = order[k].width;
    // In an 11-bit table a width of 3 covers 256 entries. A width above t has no place, and size +
    // 1 is sure to trip the over-full check.
    long span = width > t ? size + 1 : 1L << (t - width);
    if (next + span > size) return false;  // over-full
    for (long e = 0; e < span; ++e) table[next + e] = order[k].symbol;
    next += span;
  }
  return true;
}

}  // namespace

// Widths 1, 2, 2 with a 2-bit table fill it with symbols 0, 0, 1, 2 and give the binary codes 0,
// 10 and 11. An over-full set gives zeros. The list must not be empty, since its size less one is
// the highest symbol.
std::vector<unsigned> ReferenceCodes(const std::vector<unsigned char>& widths, int tableBits) {
  std::vector<uint8_t> copy(widths.begin(), widths.end());
  std::vector<uint16_t> table(size_t{1} << tableBits, 0xFFFF);
  std::vector<unsigned> codes(widths.size(), 0);
  if (!BuildTable(tableBits, static_cast<int>(widths.size() - 1), copy.data(), table.data())) return codes;
  for (size_t e = table.size(); e-- > 0;) {
    uint16_t s = table[e];
    // The entries of one symbol differ in the bits behind its code, which the shift drops.
    if (s < widths.size() && widths[s]) codes[s] = static_cast<unsigned>(e >> (tableBits - copy[s]));
  }
  return codes;
}

namespace {

// ---- bit input over one member's packed bytes --------------------------------
struct Bits {
  const unsigned char* data;
  size_t size;
  size_t bitPos = 0;

  uint32_t Peek(int count) const {
    uint32_t v = 0;
    for (int k = 0; k < count; ++k) v = (v << 1) | Bit(bitPos + k);
    return v;
  }
  // Within each 32-bit little-endian word the high bit comes first; bits past
  // the data read as zeros.
  uint32_t Bit(size_t at) const {
    // Bit 0 is the top bit of byte 3, bit 8 that of byte 2, and bit 31 the lowest of byte 0.
    size_t word = at / 32, inWord = at % 32;
    size_t byte = word * 4 + 3 - inWord / 8;
    if (byte >= size) return 0;
    return (data[byte] >> (7 - inWord % 8)) & 1;
  }
  uint32_t Take(int count) {
    uint32_t v = Peek(count);
    bitPos += count;
    return v;
  }
};

struct Tables {
  uint16_t main[2048], length[2048];
  uint8_t mainWidths[283], lengthWidths[283];
};

int DecodeSymbol(Bits& in, const uint16_t* table, const uint8_t* widths, int t) {
  int s = table[in.Peek(t)];
  // A full table index was looked at, but the position moves by this symbol's width alone; the
  // other bits belong to what follows.
  in.Take(widths[s]);
  return s;
}

bool ReadWidths(Bits& in, int t, uint16_t* table, uint8_t* widths, int m) {
  std::memset(widths, 0, m);
  for (int e = 0; e < (1 << t); ++e) table[e] = 0;
  int n = static_cast<int>(in.Take(9));
  if (n > m) n = m;
  int base = static_cast<int>(in.Take(4));
  int modulus = static_cast<int>(in.Take(4));
  uint8_t codeWidths[16] = {};
  for (int k = 0; k <= modulus; ++k) codeWidths[k] = static_cast<uint8_t>(in.Take(3));
  // The table serves the small code first and is filled again at the end. Widths sent in three
  // bits are at most 7, so 7 index bits suffice.
  if (!BuildTable(7, modulus, codeWidths, table)) return false;
  int i = 0;
  while (i <= n) {
    int s = DecodeSymbol(in, table, codeWidths, 7);
    if (s < modulus) {
      widths[i++] = static_cast<uint8_t>(s);
      continue;
    }
    // The symbol equal to modulus stands for a run of 4 to 19 zeros, cut off at n.
    int run = static_cast<int>(in.Take(4)) + 4;
    while (run-- > 0 && i <= n) widths[i++] = 0;
  }
  // Widths are sent as differences: with a modulus of 5, the values 3, 4, 0 become 3, 2, 2. A
  // modulus of zero cannot divide and is left out.
  if (modulus != 0)
    for (int k = 1; k <= n; ++k) widths[k] = static_cast<uint8_t>((widths[k] + widths[k - 1]) % modulus);
  // Zero means unused, so the base must not be added to it.
  for (int k = 0; k <= n; ++k)
    if (widths[k]) widths[k] = static_cast<uint8_t>(widths[k] + base);
  return BuildTable(t, n, widths, table);
}

// ---- the dictionary and the member decoder ------------------------------------
constexpr uint32_t DictionaryMask = (1u << 20) - 1;

struct Dictionary {
  std::vector<unsigned char> bytes = std::vector<unsigned char>(DictionaryMask + 1);
  uint32_t pos = 0;
  void Put(unsigned char c, std::vector<unsigned char>& out) {
    bytes[pos] = c;
    pos = (pos + 1) & DictionaryMask;
    out.push_back(c);
  }
};

void DecodeMember(const unsigned char* packed, size_t packedSize, uint32_t unpacked,
                  Dictionary& dict, DecodedMember& member) {
  std::vector<unsigned char>& out = member.data;
  Bits in{packed, packedSize};
  Tables tables{};
  // The four latest distances start anew for each member, even where a solid archive keeps the
  // dictionary.
  uint32_t history[4] = {0, 0, 0, 0};
  int historyIndex = 0;
  uint16_t symbolsLeft = 0;
  while (out.size() < unpacked) {
    if (symbolsLeft == 0) {
      if (!ReadWidths(in, 11, tables.main, tables.mainWidths, 282)) Fail("over-full main code");
      if (!ReadWidths(in, 11, tables.length, tables.lengthWidths, 255)) Fail("over-full length code");
      symbolsLeft = static_cast<uint16_t>(in.Take(15));
    }
    int s = DecodeSymbol(in, tables.main, tables.mainWidths, 11);
    --symbolsLeft;
    if (s <= 255) {
      dict.Put(static_cast<unsigned char>(s), out);
      ++member.literals;
      continue;
    }
    uint32_t d;
    int base;
    if (s <= 259) {
      int k = s - 256;
      d = history[(historyIndex - k) & 3];
      // Moves the chosen distance to the front: newest first, A B C D with k = 2 becomes C A B D.
      for (int e = k; e >= 1; --e) history[(historyIndex - e) & 3] = history[(historyIndex - e + 1) & 3];
      history[historyIndex] = d;
      base = k <= 1 ? 2 : 3;
    } else {
      int b = s - 260;
      // For b = 5 this is 16 plus four more bits, so 16 to 31.
      d = b <= 1 ? static_cast<uint32_t>(b) : (1u << (b - 1)) + in.Take(b - 1);
      historyIndex = (historyIndex + 1) & 3;
      history[historyIndex] = d;
      base = d <= 255 ? 2 : d <= 8191 ? 3 : 4;
    }
    int length = DecodeSymbol(in, tables.length, tables.lengthWidths, 11) + base;
    member.farthestBack = std::max(member.farthestBack, d + 1);
    member.longestMatch = std::max(member.longestMatch, length);
    uint32_t source = (dict.pos - (d + 1)) & DictionaryMask;
    // Copying byte by byte lets a match run into its own output: d = 0 with length 5 repeats the
    // last byte five times.
    for (int k = 0; k < length; ++k) {
      dict.Put(dict.bytes[source], out);
      source = (source + 1) & DictionaryMask;
    }
  }
  if (out.size() != unpacked) Fail("last match runs past the member's size");
  // Use is counted in whole 32-bit words, so 33 bits need 8 bytes. Bits supplies zeros past the
  // end without complaint, which is why the overrun is caught here.
  if ((in.bitPos + 31) / 32 * 4 > packedSize) Fail("stream reads past its packed data");
}

// A header is a 16-bit check value, a 16-bit length and that many bytes. The sizes are tested
// first, so the CRC does not read past the archive.
void CheckHeader(const unsigned char* at, size_t left) {
  if (left < 4) Fail("truncated header");
  uint32_t length = Get16(at + 2);
  if (left < 4 + length) Fail("header runs past the archive");
  if ((UpdateCrc32(0xFFFFFFFFu, at + 4, length) & 0xFFFF) != Get16(at)) Fail("header check value");
}

}  // namespace

DecodedArchive DecodeArchive(const std::vector<unsigned char>& archive) {
  DecodedArchive result;
  BuildCrc32Table();
  const unsigned char* p = archive.data();
  size_t left = archive.size();
  CheckHeader(p, left);
  if (p[4] != 0 || std::memcmp(p + 7, "**ACE**", 7) != 0) Fail("no main header first");
  result.mainFlags = static_cast<uint16_t>(Get16(p + 5));
  result.volume = p[17];
  size_t headerEnd = 4 + Get16(p + 2);
  p += headerEnd;
  left -= headerEnd;
  Dictionary dict;
  bool solid = result.mainFlags & 0x8000;
  while (left > 0) {
    CheckHeader(p, left);
    if (p[4] != 1) Fail("block that is not a file header");
    DecodedMember m;
    m.flags = static_cast<uint16_t>(Get16(p + 5));
    m.packedSize = Get32(p + 7);
    uint32_t unpacked = Get32(p + 11);
    m.dosTime = Get32(p + 15);
    m.attributes = Get32(p + 19);
    uint32_t crc = Get32(p + 23);
    m.method = p[27];
    m.parameter = static_cast<uint16_t>(Get16(p + 29));
    size_t nameLength = Get16(p + 33);
    m.name.assign(reinterpret_cast<const char*>(p + 35), nameLength);
    size_t length = 4 + Get16(p + 2);
    if (left < length + m.packedSize) Fail("data area runs past the archive");
    const unsigned char* packed = p + length;
    if (!solid) dict.pos = 0;
    if (m.method == 0) {
      if (m.packedSize != unpacked) Fail("stored member whose sizes differ");
      // Stored bytes pass through the dictionary too, since a later member of a solid archive may
      // refer back to them.
      for (uint32_t k = 0; k < unpacked; ++k) dict.Put(packed[k], m.data);
    } else if (m.method == 1) {
      DecodeMember(packed, m.packedSize, unpacked, dict, m);
    } else {
      Fail("unknown method");
    }
    if (UpdateCrc32(0xFFFFFFFFu, m.data.data(), m.data.size()) != crc) Fail("member CRC: " + m.name);
    p += length + m.packedSize;
    left -= length + m.packedSize;
    result.members.push_back(std::move(m));
  }
  return result;
}

// m is the highest symbol and may be at most 283, as widths has 284 places. The result is what
// BuildTable leaves, so a lone used symbol comes back with width 1.
std::vector<uint8_t> DecodeWidthList(const std::vector<unsigned char>& bytes, int m) {
  Bits in{bytes.data(), bytes.size()};
  std::vector<uint16_t> table(2048);
  std::vector<uint8_t> widths(284, 0);
  if (!ReadWidths(in, 11, table.data(), widths.data(), m)) Fail("over-full width list");
  widths.resize(m + 1);
  return widths;
}
