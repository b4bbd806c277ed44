// CONFIG.SYS's lines as the system reads them at boot. A line ends at a
// line feed, or at a carriage return that no line feed follows; the file
// ends at the end-of-file byte 0x1A, so a run of them at the end of the file
// is an entry of its own, which new statements go before.
#include "system/configsys.h"

#include "system/wholelines.h"

namespace {

const char EndOfFileByte = 0x1a;

// Splits an entry after each carriage return that no line feed follows.
void SplitAtBareReturns(const std::string& entry, std::vector<std::string>& lines) {
  size_t start = 0;
  for (size_t i = 0; i < entry.size(); ++i)
    if (entry[i] == '\r' && (i + 1 == entry.size() || entry[i + 1] != '\n')) {
      lines.push_back(entry.substr(start, i + 1 - start));
      start = i + 1;
    }
  if (start < entry.size()) lines.push_back(entry.substr(start));
}

// The trailing run of end-of-file bytes, taken off the last line.
void SplitEndOfFile(std::vector<std::string>& lines) {
  if (lines.empty() || lines.back().back() != EndOfFileByte) return;
  std::string& last = lines.back();
  size_t at = last.size();
  while (at > 0 && last[at - 1] == EndOfFileByte) --at;
  if (at == 0) return;
  std::string end = last.substr(at);
  last.resize(at);
  lines.push_back(end);
}

}  // namespace

std::string LineEndingOf(const std::string& line) {
  if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) return "\r\n";
  if (!line.empty() && (line.back() == '\n' || line.back() == '\r')) return line.substr(line.size() - 1);
  return "";
}

std::string QuotedLine(const std::string& line) {
  return !line.empty() && line.back() == '\n' ? line : line + "\r\n";
}

int IsEndOfFileEntry(const std::string& line) { return !line.empty() && line[0] == EndOfFileByte; }

int ReadConfigSysLines(const char* path, std::vector<std::string>& lines) {
  std::vector<std::string> entries;
  lines.clear();
  if (!ReadWholeLines(path, entries)) return 0;
  for (const std::string& entry : entries) SplitAtBareReturns(entry, lines);
  SplitEndOfFile(lines);
  return 1;
}
