// The C library's wcwidth knows the widths of the Unicode version it was
// built with, which a table of our own would have to follow by hand.
#include "platform/textwidth.h"

#include <locale.h>
#include <wchar.h>

#include "platform/codepage.h"

namespace {

// wcwidth reads the calling thread's locale; one of UTF-8 is taken only for
// the call, so the process keeps its own (the C locale of the tools, the
// user's in the text display). nullptr when the library has none.
locale_t Utf8Locale() {
  static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return utf8;
}

}  // namespace

int CharacterCells(unsigned character) {
  if (character >= 0x20 && character < 0x7F) return 1;
  locale_t utf8 = Utf8Locale();
  if (!utf8) return 1;
  locale_t before = uselocale(utf8);
  int cells = wcwidth(static_cast<wchar_t>(character));
  uselocale(before);
  // A control character or one the library does not know is shown as one mark.
  return cells < 0 ? 1 : cells;
}

size_t TextCells(const std::string& text) {
  size_t cells = 0;
  for (size_t at = 0; at < text.size();) {
    size_t taken;
    cells += static_cast<size_t>(CharacterCells(NextUtf8Character(text.data() + at, text.size() - at, &taken)));
    at += taken;
  }
  return cells;
}
