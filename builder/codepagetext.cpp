/*
 * Converts UTF-8 text into the bytes of one code page, or refuses it with a message that says what
 * to choose instead. Both public functions go through InCodePage, which converts the string in one
 * call and decodes a single character only after that fails, to search KnownPages for it.
 * CodePageMemberName then puts the member's name before the message and changes the exception
 * type.
 */
#include "builder/codepagetext.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "platform/codepage.h"

namespace {

// Tried only for the hint in a refusal; the conversion itself does not consult this list.
const unsigned KnownPages[] = {437, 850, 852, 857, 860, 863, 865, 866};

// "(codepage = 852 in the description)" or "(--codepage 852)".
std::string HowToChoose(const std::string& page, CodePageChosenIn chosenIn) {
  if (chosenIn == CodePageChosenIn::CommandLine) return "(--codepage " + page + ")";
  return "(codepage = " + page + " in the description)";
}

// "; code page 852 has it", or how to do without it when no page has it.
std::string WhereToFind(unsigned character, unsigned codePage, CodePageChosenIn chosenIn, bool name) {
  std::string pages;
  for (unsigned page : KnownPages) {
    unsigned char byte;
    // The page that has just failed is skipped, and byte is filled but not used.
    if (page == codePage || !CodePageByte(character, page, &byte)) continue;
    pages += (pages.empty() ? "" : ", ") + std::to_string(page);
  }
  if (pages.empty())
    return std::string("; no OS/2 code page has it, so ") + (name ? "rename the file" : "write the text without it");
  // A comma appears only once two pages are joined, so "852" takes the singular wording and "850,
  // 852" the plural.
  if (pages.find(',') == std::string::npos) return "; code page " + pages + " has it " + HowToChoose(pages, chosenIn);
  return "; code pages " + pages + " have it " + HowToChoose("one of them", chosenIn);
}

std::string InCodePage(const std::string& utf8, unsigned codePage, CodePageChosenIn chosenIn, bool name) {
  // A character takes at least one byte in UTF-8 and one in the page, so the result fits; the
  // extra byte keeps the buffer from being empty for empty text.
  std::vector<char> out(utf8.size() + 1);
  size_t badAt = 0;
  long length = Utf8ToCodePage(utf8.data(), utf8.size(), codePage, out.data(), out.size(), &badAt);
  if (length >= 0) return std::string(out.data(), static_cast<size_t>(length));
  size_t taken;
  unsigned character = NextUtf8Character(utf8.data() + badAt, utf8.size() - badAt, &taken);
  char code[16];
  snprintf(code, sizeof code, "U+%04X", character);
  // The substring spans all taken bytes, so a multibyte character is quoted whole.
  throw std::invalid_argument("holds '" + utf8.substr(badAt, taken) + "' (" + code + "), which code page " +
                              std::to_string(codePage) + " lacks" + WhereToFind(character, codePage, chosenIn, name));
}

}  // namespace

std::string CodePageText(const std::string& utf8, unsigned codePage, CodePageChosenIn chosenIn) {
  return InCodePage(utf8, codePage, chosenIn, false);
}

std::string CodePageMemberName(const std::string& name, unsigned codePage, CodePageChosenIn chosenIn) {
  try {
    return InCodePage(name, codePage, chosenIn, true);
  } catch (const std::invalid_argument& e) {
    // The inner message starts with "holds", which completes the sentence begun here.
    throw std::runtime_error("\"" + name + "\": the name " + e.what());
  }
}
