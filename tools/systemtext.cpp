/*
 * Converts between the user's UTF-8 and the system's code page, which is asked for anew at each
 * call.
 */
#include "tools/systemtext.h"

#include <vector>

#include "core/installercodepage.h"
#include "platform/codepage.h"

int TypedInSystemCodePage(const std::string& typed, std::string* stored) {
  unsigned codePage = SystemCodePage();
  if (codePage == NoCodePage) {
    *stored = typed;
    return 1;
  }
  // The extra byte is for the closing zero that the assignment below relies on.
  std::vector<char> bytes(typed.size() + 1);
  if (Utf8ToCodePage(typed.data(), typed.size(), codePage, bytes.data(), bytes.size(), nullptr) < 0) return 0;
  *stored = bytes.data();
  return 1;
}

std::string ShownFromSystem(const std::string& text) { return CodePageTextToUtf8(text, SystemCodePage()); }
