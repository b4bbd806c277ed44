/*
 * Builds ACE archives as byte strings that the tests join end to end: a main header, then members,
 * each a header block followed by its data area. Member makers fill a MemberFields, and
 * FileHeaderBody and Block turn it into bytes with the packed size and check value worked out.
 * Method-1 data comes from Lz77Stream, which sends code widths and symbols through one BitWriter
 * and takes its codes from the engine's own BuildDecodeTable.
 */
#include "tests/ace/archivemaker.h"

#include "ace/engine.h"
#include "ace/hufftables.h"

static void Put16(std::string& s, unsigned v) {
  s += (char)(v & 0xFF);
  s += (char)((v >> 8) & 0xFF);
}

static void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// The length is passed because the stream holds zero bytes, where a plain C string would end.
const std::string AbcStream("\x5E\x24\x09\x83\x7C\xFF\xBD\xF7\x7B\xEF\xBD\xF7"
                             "\x04\x08\x58\xDE\x13\x00\x04\x91\x00\x00\x00\x90",
                             24);

uint32_t Crc32Of(const std::string& bytes) {
  BuildCrc32Table();
  return UpdateCrc32(0xFFFFFFFFu, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// Only the low 16 bits of the CRC are stored, and neither field is covered by it. The size field
// also has 16 bits, so a body must stay below 65536 bytes.
std::string Block(const std::string& body) {
  std::string block;
  Put16(block, Crc32Of(body) & 0xFFFF);
  Put16(block, (unsigned)body.size());
  return block + body;
}

std::string MainHeader(uint16_t flags, uint8_t volume) {
  std::string body;
  body += (char)0;
  Put16(body, flags);
  body += "**ACE**";
  body += (char)10;  // version needed
  body += (char)10;  // version made
  body += (char)2;   // host
  body += (char)volume;
  Put32(body, 0);
  Put16(body, 0);
  Put16(body, 0);
  Put32(body, 0);
  body += (char)0;   // no authenticity string
  return Block(body);
}

std::string FileHeaderBody(const MemberFields& m) {
  std::string body;
  body += (char)1;
  Put16(body, m.Flags);
  Put32(body, (uint32_t)m.Packed.size());
  Put32(body, m.UnpackedSize);
  Put32(body, 0);
  Put32(body, m.Attributes);
  Put32(body, m.Crc);
  body += (char)m.Method;
  body += (char)3;
  Put16(body, m.MethodParameter);
  Put16(body, 0);
  // This field starts at offset 29 of the body; a test patches it there, so the fields before it
  // must keep their widths.
  Put16(body, (unsigned)m.Name.size());
  return body + m.Name;
}

std::string Member(const MemberFields& m) { return Block(FileHeaderBody(m)) + m.Packed; }

std::string StoredMember(const std::string& name, const std::string& content, uint16_t flags) {
  MemberFields m;
  m.Name = name;
  m.Packed = content;
  m.UnpackedSize = (uint32_t)content.size();
  m.Crc = Crc32Of(content);
  m.Flags = flags;
  return Member(m);
}

std::string DirectoryMember(const std::string& name) {
  MemberFields m;
  m.Name = name;
  m.Attributes = 0x10;
  m.Crc = 0xFFFFFFFFu;
  m.Flags = 0x0001;
  return Member(m);
}

// Only the size and CRC of content are used; packed is not checked against it here.
std::string Lz77Member(const std::string& name, const std::string& packed, const std::string& content) {
  MemberFields m;
  m.Name = name;
  m.Packed = packed;
  m.UnpackedSize = (uint32_t)content.size();
  m.Crc = Crc32Of(content);
  m.Method = 1;
  return Member(m);
}

void BitWriter::Put(uint32_t value, unsigned bits) {
  for (int b = (int)bits - 1; b >= 0; b--) {
    // Used is 0 at the start and 32 after a full word, so a word is added only when a bit needs
    // it. Put(5, 3) on an empty writer gives 0xA0000000.
    if (Used % 32 == 0) {
      Words.push_back(0);
      Used = 0;
    }
    Words.back() |= ((value >> b) & 1u) << (31 - Used);
    Used++;
  }
}

std::string BitWriter::Bytes(unsigned padWords) const {
  std::string s;
  for (uint32_t w : Words) Put32(s, w);
  for (unsigned k = 0; k < padWords; k++) Put32(s, 0);
  return s;
}

// The codes follow from the table the decoder builds: a symbol's code is
// its first table entry, shifted down to its width.
static std::vector<Code> CodesOf(std::vector<uint8_t> widths, unsigned bits) {
  std::vector<uint16_t> table(1u << bits, 0xFFFF);
  unsigned last = (unsigned)widths.size() - 1;
  BuildDecodeTable(bits, last, widths.data(), table.data());
  std::vector<Code> codes(widths.size(), Code{0, 0});
  // With 3 bits, a symbol of width 2 at entries 4 and 5 gets code 2 from either. Symbols without
  // an entry keep width 0, and PutSymbol writes nothing for them.
  for (unsigned e = table.size(); e-- > 0;)
    if (table[e] != 0xFFFF) codes[table[e]] = Code{e >> (bits - widths[table[e]]), widths[table[e]]};
  return codes;
}

void PutSymbol(BitWriter& out, const std::vector<Code>& codes, unsigned symbol) {
  out.Put(codes[symbol].Bits, codes[symbol].Width);
}

// Width modulus 15 and base as given: each width is written as its delta
// from the one before, with every width symbol 4 bits long.
std::vector<Code> PutCodeWidths(BitWriter& out, const std::vector<uint8_t>& widths, unsigned base) {
  const unsigned modulus = 15;
  unsigned last = (unsigned)widths.size() - 1;
  out.Put(last, 9);
  out.Put(base, 4);
  out.Put(modulus, 4);
  std::vector<uint8_t> widthCodeWidths(modulus + 1, 4);
  for (unsigned s = 0; s <= modulus; s++) out.Put(4, 3);
  std::vector<Code> widthCodes = CodesOf(widthCodeWidths, WidthTableBits);
  unsigned before = 0;
  for (unsigned i = 0; i <= last; i++) {
    unsigned value = widths[i] ? widths[i] - base : 0;
    // Adding modulus first keeps the unsigned difference from wrapping: going from 9 to 0 writes
    // 6, and (9 + 6) % 15 is 0 again.
    PutSymbol(out, widthCodes, (value + modulus - before) % modulus);
    before = value;
  }
  return CodesOf(widths, MainTableBits);
}

Op Literal(unsigned char c) { return Op{c}; }

// Distances count from 0, the byte just before. For d = 5, b is 2, giving symbol 263 and extra 1,
// which Lz77Stream writes in 2 bits.
Op NewDistance(uint32_t d, unsigned lengthSymbol) {
  if (d <= 1) return Op{260 + d, 0, lengthSymbol};
  unsigned b = 1;
  while ((2u << b) <= d) b++;  // 2^b <= d < 2^(b+1), symbol 260 + b + 1
  return Op{260 + b + 1, d - (1u << b), lengthSymbol};
}

std::string Lz77Stream(const std::vector<std::vector<Op>>& blocks, long count) {
  BitWriter bits;
  for (const std::vector<Op>& block : blocks) {
    std::vector<Code> main = PutCodeWidths(bits, std::vector<uint8_t>(283, 9));
    std::vector<Code> lengths = PutCodeWidths(bits, std::vector<uint8_t>(256, 8));
    bits.Put(count < 0 ? (uint32_t)block.size() : (uint32_t)count, 15);
    for (const Op& op : block) {
      PutSymbol(bits, main, op.Symbol);
      if (op.Symbol < 256) continue;
      if (op.Symbol >= 262) bits.Put(op.Extra, op.Symbol - 261);
      PutSymbol(bits, lengths, op.Length);
    }
  }
  return bits.Bytes();
}
