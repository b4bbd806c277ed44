#include "builder/descriptiontext.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "builder/installerproject.h"

namespace {

enum class Context { Plain, Comment, BasicText, LiteralText, LongBasicText, LongLiteralText };

struct Scan {
  Scan(const std::string& text, const std::string& name) : bytes(text), file(name) {}

  const std::string& bytes;
  const std::string& file;
  size_t at = 0;
  int line = 1, column = 1;
  int openedColumn = 0;  // of the quote that opened a one-line text
  // Outside texts: whether a value is being read (from its '=' to the end
  // of its line, or past it while its brackets are open), the brackets open
  // in it, and whether nothing but blanks came before on this line.
  bool inValue = false;
  std::string brackets;  // '[' and '{' open in the value
  bool lineStart = true;
  // Amid a key or value, where a quote opens no text; whether that token
  // is a key; whether the next token is one (inside an inline table).
  bool inToken = false, keyToken = false, expectKey = false;

  unsigned char Byte(size_t offset = 0) const {
    return at + offset < bytes.size() ? static_cast<unsigned char>(bytes[at + offset]) : 0;
  }
  bool Holds(const char* text) const { return bytes.compare(at, std::char_traits<char>::length(text), text) == 0; }

  [[noreturn]] void Fail(const std::string& why, int atColumn = 0) const {
    throw ProjectError(file + ":" + std::to_string(line) + ":" + std::to_string(atColumn ? atColumn : column) + ": " +
                       why);
  }
};

std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// The length of the UTF-8 sequence at the scan's place and its code point;
// refuses a sequence that is cut short, too long for its value, a
// surrogate or beyond U+10FFFF.
size_t Character(const Scan& scan, char32_t* code) {
  unsigned char lead = scan.Byte();
  size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                    : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  const std::string mend = "; save the description as UTF-8";
  if (length == 0) scan.Fail("byte 0x" + Hex(lead, 2) + " does not begin a UTF-8 character" + mend);
  char32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    unsigned char next = scan.Byte(k);
    if ((next & 0xC0) != 0x80)
      scan.Fail("byte 0x" + Hex(lead, 2) + " begins a UTF-8 character that is cut short" + mend);
    value = (value << 6) | (next & 0x3F);
  }
  static const char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < Least[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
    scan.Fail("the bytes at 0x" + Hex(lead, 2) + " are no UTF-8 character" + mend);
  *code = value;
  return length;
}

// A one-line text that meets the end of its line: the TOML reader would
// speak of a control character there.
[[noreturn]] void Unclosed(const Scan& scan, char quote) {
  std::string q(1, quote);
  scan.Fail("the text is not closed on its line; end it with " + q + " (or write " + q + q + q +
                " around a text of several lines)",
            scan.openedColumn);
}

bool BeginsKey(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '"' || c == '\'';
}

// A '[' that begins a line outside a value opens a table's header; the TOML
// reader takes what follows the brackets and blanks for a key unasked.
void CheckHeader(const Scan& scan) {
  size_t k = scan.Byte(1) == '[' ? 2 : 1;
  while (scan.Byte(k) == ' ' || scan.Byte(k) == '\t') ++k;
  unsigned char c = scan.Byte(k);
  if (c != ']' && c != 0 && !BeginsKey(c))
    scan.Fail("'" + std::string(1, static_cast<char>(c)) + "' cannot begin the name of a table; write [NAME]",
              scan.column + static_cast<int>(k));
}

// The values, brackets, tokens and line starts of plain text. A quote
// opens a text only where a token may begin: amid a number, a date or a
// bare word the TOML reader takes the bytes up to a blank, ',', ']' or '}'
// as part of it, quotes and brackets included. A key ends at '=' or '.'.
void Follow(Scan& scan, unsigned char c) {
  if (c == '\n') {
    if (scan.brackets.empty()) scan.inValue = false;
    scan.lineStart = true;
    scan.inToken = false;
    return;
  }
  if (c == '[' && scan.lineStart && !scan.inValue) CheckHeader(scan);
  bool blank = c == ' ' || c == '\t' || c == '\r';
  bool inKey = scan.inToken ? scan.keyToken : !scan.inValue || scan.expectKey;
  if (blank) {
    scan.inToken = false;
  } else if (c == ',' || c == ']' || c == '}') {
    scan.inToken = false;
    if (scan.inValue && c != ',' && !scan.brackets.empty()) scan.brackets.pop_back();
    scan.expectKey = c == ',' && !scan.brackets.empty() && scan.brackets.back() == '{';
  } else if ((c == '=' || c == '.') && inKey) {
    scan.inToken = false;
    scan.expectKey = c == '.';
    if (c == '=') scan.inValue = true;
  } else if ((c == '[' || c == '{') && !scan.inToken) {
    if (scan.inValue) scan.brackets.push_back(static_cast<char>(c));
    scan.expectKey = c == '{';
  } else if (!scan.inToken) {
    scan.inToken = true;
    scan.keyToken = inKey;
  }
  if (!blank) scan.lineStart = false;
}

// A '\\' before blanks or a line end in a text makes the TOML reader skip
// the blanks and line ends behind it, and it cannot tell a character beyond
// ASCII from a blank there, nor right behind the '\\'.
void CheckLineEndEscape(const Scan& scan) {
  if (scan.Byte(1) >= 0x80)
    scan.Fail("'\\' before a character beyond ASCII is no escape; write \\\\ for a backslash");
  size_t k = 1;
  while (scan.Byte(k) == ' ' || scan.Byte(k) == '\t' || scan.Byte(k) == '\r' || scan.Byte(k) == '\n') ++k;
  if (k > 1 && scan.Byte(k) >= 0x80)
    scan.Fail("the blanks or line end behind this '\\' are followed by a character beyond ASCII, which the TOML "
              "reader cannot take there; begin the next line with another character");
}

// Where the scan stands in a context, what comes next: a quote may open a
// text, '#' a comment; a line end closes a comment. Returns the bytes the
// step takes.
size_t Step(Scan& scan, Context& context) {
  unsigned char c = scan.Byte();
  switch (context) {
    case Context::Plain: {
      bool opens = (c == '"' || c == '\'') && !scan.inToken;
      Follow(scan, c);
      if (c == '#') context = Context::Comment;
      if (!opens) return 1;
      if (c == '"' && scan.Holds("\"\"\"")) return context = Context::LongBasicText, 3;
      if (c == '\'' && scan.Holds("'''")) return context = Context::LongLiteralText, 3;
      context = c == '"' ? Context::BasicText : Context::LiteralText;
      scan.openedColumn = scan.column;
      return 1;
    }
    case Context::Comment:
      if (c == '\n') Follow(scan, c), context = Context::Plain;
      return 1;
    case Context::BasicText:
      if (c == '\\') CheckLineEndEscape(scan);
      if (c == '\\' && scan.Byte(1) >= 0x20 && scan.Byte(1) < 0x7F) return 2;
      if (c == '\n' || (c == '\r' && scan.Byte(1) == '\n')) Unclosed(scan, '"');
      if (c == '"') context = Context::Plain;
      return 1;
    case Context::LiteralText:
      if (c == '\n' || (c == '\r' && scan.Byte(1) == '\n')) Unclosed(scan, '\'');
      if (c == '\'') context = Context::Plain;
      return 1;
    case Context::LongBasicText:
    case Context::LongLiteralText: {
      char quote = context == Context::LongBasicText ? '"' : '\'';
      if (quote == '"' && c == '\\') CheckLineEndEscape(scan);
      if (quote == '"' && c == '\\' && scan.Byte(1) >= 0x20 && scan.Byte(1) < 0x7F) return 2;
      if (c != static_cast<unsigned char>(quote) || !scan.Holds(quote == '"' ? "\"\"\"" : "'''")) return 1;
      // Up to two quotes more before the closing three belong to the text.
      size_t run = 3;
      while (run < 5 && scan.Byte(run) == static_cast<unsigned char>(quote)) ++run;
      context = Context::Plain;
      return run;
    }
  }
  return 1;
}

}  // namespace

void CheckDescriptionText(const std::string& bytes, const std::string& file) {
  Scan scan(bytes, file);
  Context context = Context::Plain;
  while (scan.at < bytes.size()) {
    char32_t code = 0;
    size_t length = Character(scan, &code);
    if ((code < 0x20 && code != '\t' && code != '\n' && code != '\r') || code == 0x7F)
      scan.Fail("control character U+" + Hex(code, 4) + "; a description holds none but tab and line ends");
    if (code >= 0x80 && context != Context::Comment && context != Context::BasicText &&
        context != Context::LiteralText && context != Context::LongBasicText &&
        context != Context::LongLiteralText)
      scan.Fail("character U+" + Hex(code, 4) + " outside a text or a comment; put it in quotes");
    size_t taken = code < 0x80 ? Step(scan, context) : length;
    for (size_t k = 0; k < taken && scan.at < bytes.size(); ++k) {
      unsigned char c = scan.Byte();
      if (c == '\n') scan.line++, scan.column = 1;
      else if ((c & 0xC0) != 0x80) scan.column++;
      scan.at++;
    }
  }
}

std::string ReadDescription(const std::filesystem::path& file) {
  auto fail = [&](const std::string& why) { throw ProjectError(file.string() + ": cannot be read: " + why); };
  std::error_code error;
  if (std::filesystem::is_directory(file, error)) fail("it is a directory");
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) fail(std::strerror(errno));
  std::string bytes;
  char piece[65536];
  for (size_t count; (count = std::fread(piece, 1, sizeof piece, in)) > 0;) bytes.append(piece, count);
  int failed = std::ferror(in) ? errno : 0;
  std::fclose(in);
  if (failed) fail(std::strerror(failed));
  return bytes;
}
