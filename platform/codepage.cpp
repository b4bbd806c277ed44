/*
 * Converts text between OS/2 code pages and UTF-8, or from one code page to another, with a
 * Unicode code point as the step between. CodePageCharacter and CodePageByte look up one character
 * in either direction, NextUtf8Character and PutUtf8Character handle the UTF-8 side, and the
 * functions for whole texts loop over these. Capitals come from the same tables. Bytes below 128
 * never need a table, and no state is kept between calls.
 */
#include "platform/codepage.h"

#include <vector>

#include "platform/codepagetables.h"

namespace {

// Gives nullptr for a number without a table, so callers test the result before using it.
const CodePageTable* TableOf(unsigned codePage) {
  for (const CodePageTable& table : CodePageTables)
    if (table.number == codePage) return &table;
  return nullptr;
}

}  // namespace

int IsKnownCodePage(unsigned codePage) { return TableOf(codePage) != nullptr; }

char CodePageCapital(char byte, unsigned codePage) {
  unsigned char b = static_cast<unsigned char>(byte);
  if (b >= 'a' && b <= 'z') return static_cast<char>(b - 'a' + 'A');
  if (b < 128) return byte;
  const CodePageTable* table = TableOf(codePage);
  return table ? static_cast<char>(table->capitals[b - 128]) : byte;
}

std::string CodePageCapitals(std::string text, unsigned codePage) {
  for (char& c : text) c = CodePageCapital(c, codePage);
  return text;
}

unsigned CodePageCharacter(unsigned char byte, unsigned codePage) {
  if (byte < 128) return byte;
  const CodePageTable* table = TableOf(codePage);
  unsigned character = table ? table->characters[byte - 128] : 0;
  // A table entry of 0 means the page has no character there, so it ends as U+FFFD just as a
  // missing table does.
  return character ? character : 0xFFFD;
}

int CodePageByte(unsigned character, unsigned codePage, unsigned char* byte) {
  if (character < 128) {
    *byte = static_cast<unsigned char>(character);
    return 1;
  }
  const CodePageTable* table = TableOf(codePage);
  if (!table) return 0;
  // The tables are indexed by byte, so the way back is a search; the lowest matching byte wins.
  // When nothing matches, *byte is left untouched.
  for (unsigned k = 0; k < 128; ++k)
    if (table->characters[k] == character) {
      *byte = static_cast<unsigned char>(128 + k);
      return 1;
    }
  return 0;
}

unsigned NextUtf8Character(const char* text, size_t length, size_t* taken) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  *taken = 1;
  if (length == 0) return 0xFFFD;
  if (p[0] < 0x80) return p[0];
  size_t count = p[0] >= 0xF0 && p[0] < 0xF5 ? 4 : p[0] >= 0xE0 ? 3 : p[0] >= 0xC2 && p[0] < 0xE0 ? 2 : 0;
  // A stray continuation byte, or a sequence cut off by the end of the text, costs one byte, so
  // the caller can try again at the next.
  if (count == 0 || count > length) return 0xFFFD;
  // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. C3 A9 gives 3,
  // then (3 << 6) | 0x29 = 0xE9.
  unsigned character = p[0] & (0x3F >> (count - 1));
  for (size_t k = 1; k < count; ++k) {
    if ((p[k] & 0xC0) != 0x80) return 0xFFFD;
    character = (character << 6) | (p[k] & 0x3F);
  }
  // Overlong spellings and surrogates are no characters.
  static const unsigned least[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (character < least[count] || (character >= 0xD800 && character < 0xE000) || character > 0x10FFFF)
    return 0xFFFD;
  *taken = count;
  return character;
}

// Adds no closing zero. For 0x20AC the three-byte branch writes E2 82 AC.
size_t PutUtf8Character(unsigned character, char* out) {
  unsigned char* p = reinterpret_cast<unsigned char*>(out);
  if (character < 0x80) {
    p[0] = static_cast<unsigned char>(character);
    return 1;
  }
  if (character < 0x800) {
    p[0] = static_cast<unsigned char>(0xC0 | (character >> 6));
    p[1] = static_cast<unsigned char>(0x80 | (character & 0x3F));
    return 2;
  }
  if (character < 0x10000) {
    p[0] = static_cast<unsigned char>(0xE0 | (character >> 12));
    p[1] = static_cast<unsigned char>(0x80 | ((character >> 6) & 0x3F));
    p[2] = static_cast<unsigned char>(0x80 | (character & 0x3F));
    return 3;
  }
  p[0] = static_cast<unsigned char>(0xF0 | (character >> 18));
  p[1] = static_cast<unsigned char>(0x80 | ((character >> 12) & 0x3F));
  p[2] = static_cast<unsigned char>(0x80 | ((character >> 6) & 0x3F));
  p[3] = static_cast<unsigned char>(0x80 | (character & 0x3F));
  return 4;
}

long Utf8ToCodePage(const char* text, size_t length, unsigned codePage, char* out, size_t size,
                    size_t* badAt) {
  size_t written = 0;
  for (size_t at = 0; at < length;) {
    size_t taken;
    unsigned character = NextUtf8Character(text + at, length - at, &taken);
    unsigned char byte;
    // The + 1 keeps room for the closing zero. A full buffer takes precedence over a lacking
    // character when *badAt is set.
    if (!CodePageByte(character, codePage, &byte) || written + 1 >= size) {
      if (badAt) *badAt = written + 1 >= size ? length : at;
      if (size) out[0] = 0;
      return -1;
    }
    out[written++] = static_cast<char>(byte);
    at += taken;
  }
  if (size == 0) return -1;
  out[written] = 0;
  return static_cast<long>(written);
}

long CodePageToUtf8(const char* bytes, size_t length, unsigned codePage, char* out, size_t size) {
  size_t written = 0;
  for (size_t k = 0; k < length; ++k) {
    char spelt[4];
    size_t n = PutUtf8Character(CodePageCharacter(static_cast<unsigned char>(bytes[k]), codePage), spelt);
    // Tested before any byte is copied, so a character is never split; three bytes just fit a size
    // of 4.
    if (written + n >= size) {
      if (size) out[0] = 0;
      return -1;
    }
    for (size_t j = 0; j < n; ++j) out[written++] = spelt[j];
  }
  if (size == 0) return -1;
  out[written] = 0;
  return static_cast<long>(written);
}

// Works in place because each byte becomes exactly one byte, so the length never changes.
int RecodeText(char* text, unsigned from, unsigned to) {
  if (from == NoCodePage || to == NoCodePage || from == to) return 0;
  int lacking = 0;
  for (char* p = text; *p; ++p) {
    unsigned char byte = static_cast<unsigned char>(*p);
    if (byte < 128) continue;
    if (!CodePageByte(CodePageCharacter(byte, from), to, &byte)) {
      byte = '?';
      ++lacking;
    }
    *p = static_cast<char>(byte);
  }
  return lacking;
}

std::string CodePageTextToUtf8(const std::string& text, unsigned codePage) {
  // Without this return, every byte above 127 would turn into U+FFFD.
  if (codePage == NoCodePage) return text;
  // Table characters have 16 bits, so none takes more than three bytes in UTF-8; with one more for
  // the zero, the buffer is always large enough.
  std::vector<char> out(text.size() * 3 + 1);
  long length = CodePageToUtf8(text.data(), text.size(), codePage, out.data(), out.size());
  return std::string(out.data(), static_cast<size_t>(length < 0 ? 0 : length));
}
