#include "builder/codepagetext.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "platform/codepage.h"

namespace {

const unsigned KnownPages[] = {437, 850, 852, 857, 860, 863, 865, 866};

// "; code page 852 has it", or how to do without it when no page has it.
std::string WhereToFind(unsigned character, unsigned codePage) {
  std::string pages;
  for (unsigned page : KnownPages) {
    unsigned char byte;
    if (page == codePage || !CodePageByte(character, page, &byte)) continue;
    pages += (pages.empty() ? "" : ", ") + std::to_string(page);
  }
  if (pages.empty()) return "; no OS/2 code page has it, so write the text without it";
  if (pages.find(',') == std::string::npos)
    return "; code page " + pages + " has it (codepage = " + pages + " in the description)";
  return "; code pages " + pages + " have it (codepage = one of them in the description)";
}

}  // namespace

std::string CodePageText(const std::string& utf8, unsigned codePage) {
  std::vector<char> out(utf8.size() + 1);
  size_t badAt = 0;
  long length = Utf8ToCodePage(utf8.data(), utf8.size(), codePage, out.data(), out.size(), &badAt);
  if (length >= 0) return std::string(out.data(), static_cast<size_t>(length));
  size_t taken;
  unsigned character = NextUtf8Character(utf8.data() + badAt, utf8.size() - badAt, &taken);
  char code[16];
  snprintf(code, sizeof code, "U+%04X", character);
  throw std::invalid_argument("holds '" + utf8.substr(badAt, taken) + "' (" + code + "), which code page " +
                              std::to_string(codePage) + " lacks" + WhereToFind(character, codePage));
}

std::string MemberNameInCodePage(const std::string& hostName, unsigned codePage) {
  try {
    return CodePageText(hostName, codePage);
  } catch (const std::invalid_argument& e) {
    throw std::runtime_error("\"" + hostName + "\": the name " + e.what());
  }
}
