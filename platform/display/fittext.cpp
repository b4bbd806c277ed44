#include "platform/display/fittext.h"

#include <cctype>

#include "platform/textwidth.h"

namespace {

std::string WithoutTrailingBlanks(std::string text) {
  size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Where a count "n/m" that follows a blank begins, the last one of the text;
// npos when there is none.
size_t CountStart(const std::string& text) {
  for (size_t slash = text.rfind('/'); slash != std::string::npos && slash > 0;
       slash = text.rfind('/', slash - 1)) {
    size_t start = slash;
    while (start > 0 && IsDigit(text[start - 1])) --start;
    bool before = start < slash && start > 0 && text[start - 1] == ' ';
    bool after = slash + 1 < text.size() && IsDigit(text[slash + 1]);
    if (before && after) return start;
  }
  return std::string::npos;
}

// The head cut until head + ellipsis + tail fits; false when no cut does.
bool CutHead(const std::string& head, const std::string& tail, double width, PmMeasure measure,
             const std::string& ellipsis, std::string* out) {
  for (size_t keep = head.size() + 1; keep-- > 0;) {
    // A cut inside a character's bytes would leave half of it.
    if (keep < head.size() && (static_cast<unsigned char>(head[keep]) & 0xC0) == 0x80) continue;
    std::string cut = WithoutTrailingBlanks(head.substr(0, keep)) + ellipsis + tail;
    if (measure(cut) <= width) {
      *out = cut;
      return true;
    }
  }
  return false;
}

}  // namespace

std::string PmFitLine(const std::string& text, double width, PmMeasure measure, const std::string& ellipsis) {
  if (measure(text) <= width) return text;
  std::string out;
  size_t count = CountStart(text);
  if (count != std::string::npos) {
    std::string tail(1, ' ');
    tail += text.substr(count);
    if (CutHead(text.substr(0, count - 1), tail, width, measure, ellipsis, &out)) return out;
  }
  return CutHead(text, "", width, measure, ellipsis, &out) ? out : "";
}

double PmCellsOf(const std::string& text) { return static_cast<double>(TextCells(text)); }
