#include "system/versionorder.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

int IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The part that begins at text: a run of digits or a run of anything else.
std::string NextPart(const char*& text) {
  const char* start = text;
  int digits = IsDigit(*text);
  while (*text && IsDigit(*text) == digits) ++text;
  return std::string(start, text);
}

// Leading zeros say nothing of a number's size.
std::string WithoutLeadingZeros(const std::string& digits) {
  size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? "" : digits.substr(first);
}

int CompareParts(const std::string& a, const std::string& b) {
  if (IsDigit(a[0]) && IsDigit(b[0])) {
    std::string x = WithoutLeadingZeros(a), y = WithoutLeadingZeros(b);
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    return x.compare(y);
  }
  return a.compare(b);
}

// What is left of a version adds nothing when it is only dots and zeros.
int OnlyZeros(const char* rest) {
  for (; *rest; ++rest)
    if (*rest != '.' && *rest != '0') return 0;
  return 1;
}

}  // namespace

int CompareVersions(const char* a, const char* b) {
  while (*a && *b) {
    std::string x = NextPart(a), y = NextPart(b);
    int order = CompareParts(x, y);
    if (order != 0) return order < 0 ? -1 : 1;
  }
  if (!*a && !*b) return 0;
  if (!*a) return OnlyZeros(b) ? 0 : -1;
  return OnlyZeros(a) ? 0 : 1;
}
