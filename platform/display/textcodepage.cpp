/*
 * Holds one code page in an atomic and turns window texts into UTF-8 and back with it, so both
 * directions follow the last page set.
 */
#include "platform/display/textcodepage.h"

#include <atomic>

#include "platform/codepage.h"

namespace {

// Set by the program's thread, read by the display's.
std::atomic<unsigned> TextCodePage{NoCodePage};

}  // namespace

void SetWindowTextCodePage(unsigned codePage) { TextCodePage = codePage; }

unsigned WindowTextCodePage(void) { return TextCodePage; }

std::string WindowTextToUtf8(const std::string& text) { return CodePageTextToUtf8(text, WindowTextCodePage()); }

std::string Utf8ToWindowText(const std::string& text) {
  // Read once, so that a change by the other thread cannot split one text between two pages.
  unsigned codePage = WindowTextCodePage();
  if (codePage == NoCodePage) return text;
  std::string out;
  for (size_t at = 0; at < text.size();) {
    size_t taken;
    unsigned char byte;
    unsigned character = NextUtf8Character(text.data() + at, text.size() - at, &taken);
    out += CodePageByte(character, codePage, &byte) ? static_cast<char>(byte) : '?';
    at += taken;
  }
  return out;
}
