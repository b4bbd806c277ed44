// Texts cut into lines of cells, and the visible part of a list.
#include <algorithm>

#include "platform/codepage.h"
#include "platform/display/tty.h"

namespace {

// Breaks one line (no line feeds in it) into pieces of at most width.
void WrapLine(const std::string& line, int width, bool wordBreak, std::vector<std::string>* out) {
  size_t w = static_cast<size_t>(width);
  if (!wordBreak) {
    out->push_back(line.substr(0, w));
    return;
  }
  size_t start = 0;
  while (line.size() - start > w) {
    size_t cut = line.rfind(' ', start + w);
    if (cut == std::string::npos || cut <= start) {
      out->push_back(line.substr(start, w));  // one word longer than the line
      start += w;
      continue;
    }
    out->push_back(line.substr(start, cut - start));
    start = cut + 1;
  }
  out->push_back(line.substr(start));
}

}  // namespace

std::vector<std::string> TtyWrap(const std::string& text, int width, bool wordBreak) {
  std::vector<std::string> lines;
  if (width <= 0) return lines;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    WrapLine(line, width, wordBreak, &lines);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

std::string TtyPrintable(const std::string& text, unsigned codePage, bool unicode) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    unsigned character = CodePageCharacter(byte, codePage);
    // C1 controls and the code page's gaps are no more printable than C0's.
    if (byte < 32 || byte == 127 || (byte > 127 && (!unicode || character == 0xFFFD || character < 0xA0))) {
      out += '?';
      continue;
    }
    char spelt[4];
    out.append(spelt, PutUtf8Character(character, spelt));
  }
  return out;
}

LONG TtyListTop(LONG cursor, LONG count, int rows) {
  if (rows <= 0 || count <= rows || cursor < rows) return 0;
  LONG top = cursor - rows + 1;
  return std::min(top, count - rows);
}

TtyRect TtyListInside(const TtyRect& rect) {
  if (rect.rows < 3 || rect.cols < 6) return rect;
  return TtyRect{rect.row + 1, rect.col + 1, rect.rows - 2, rect.cols - 2};
}
