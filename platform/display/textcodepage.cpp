#include "platform/display/textcodepage.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/codepage.h"

namespace {

// Set by the program's thread, read by the display's.
std::atomic<unsigned> TextCodePage{NoCodePage};

}  // namespace

void SetWindowTextCodePage(unsigned codePage) { TextCodePage = codePage; }

unsigned WindowTextCodePage(void) { return TextCodePage; }

std::string WindowTextToUtf8(const std::string& text) {
  unsigned codePage = WindowTextCodePage();
  if (codePage == NoCodePage) return text;
  std::vector<char> out(text.size() * 3 + 1);
  long length = CodePageToUtf8(text.data(), text.size(), codePage, out.data(), out.size());
  return std::string(out.data(), static_cast<size_t>(std::max(0L, length)));
}

std::string Utf8ToWindowText(const std::string& text) {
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
