// Reading the install log's sections. A section begins with a "[" line that
// is directly followed by a "<Version>," line; it ends with "<End>" or, for
// a run that did not finish, where the next section begins.
#include "system/logsections.h"

#include <cstring>

#include "core/logtags.h"
#include "platform/runtime.h"
#include "system/uninstallsteps.h"
#include "system/wholelines.h"

namespace {

const char* const UninstallTag = LogTagUninstall;
const char* const UninstalledTag = LogTagUninstalled;
const char* const RestoreTag = LogTagRestore;

int StartsWith(const std::string& line, const char* prefix) { return line.rfind(prefix, 0) == 0; }

int IsHeader(const std::vector<std::string>& lines, size_t at) {
  return lines[at][0] == '[' && at + 1 < lines.size() && StartsWith(lines[at + 1], LogTagVersion ",");
}

std::string ProductOf(const std::string& header) {
  std::string name = WithoutLineEnding(header).substr(1);
  if (!name.empty() && name.back() == ']') name.pop_back();
  return name;
}

int IsUninstall(const LogSection& section) {
  return !section.records.empty() && StartsWith(section.records[0], UninstallTag);
}

int IsRestore(const LogSection& section) {
  return !section.records.empty() && StartsWith(section.records[0], RestoreTag);
}

int IsMark(const LogSection& section) {
  if (!IsUninstall(section)) return 0;
  for (const std::string& record : section.records)
    if (StartsWith(record, UninstalledTag)) return 1;
  return 0;
}

void SetState(LogSection& section) {
  section.state = SectionStopped;
  for (const std::string& record : section.records) {
    if (StartsWith(record, LogTagRemoved)) section.state = SectionRemoved;
    if (StartsWith(record, LogTagEnd) && section.state == SectionStopped) section.state = SectionComplete;
  }
}

// A mark undoes the last earlier section of its product and version that
// still stands (complete or stopped).
void ApplyMark(std::vector<LogSection>& sections, const LogSection& mark) {
  for (size_t i = sections.size(); i-- > 0;) {
    LogSection& section = sections[i];
    if (section.product != mark.product || section.version != mark.version) continue;
    if (SectionStands(section)) {
      section.state = SectionUninstalled;
      return;
    }
  }
}

int KeptThere(const LogSection& section, const std::string& path) {
  for (const std::string& record : section.records) {
    std::string kept;
    if (RecordValue(record, LogTagFileKept, &kept) && SamePath(kept, path)) return 1;
  }
  return 0;
}

void DropClaim(LogSection& section, const std::string& path) {
  std::vector<std::string> records;
  for (const std::string& record : section.records) {
    std::string file;
    if (!RecordValue(record, LogTagFileInst, &file) || !SamePath(file, path)) records.push_back(record);
  }
  section.records.swap(records);
}

// Each file put back is no longer the stopped run's.
void ApplyRestore(std::vector<LogSection>& sections, const LogSection& mark) {
  for (const std::string& record : mark.records) {
    std::string path;
    if (record.back() != '\n' || !RecordValue(record, LogTagFileBack, &path)) continue;
    for (size_t i = sections.size(); i-- > 0;) {
      LogSection& section = sections[i];
      if (section.product != mark.product || section.version != mark.version || !SectionStands(section)) continue;
      if (!KeptThere(section, path)) continue;
      DropClaim(section, path);
      break;
    }
  }
}

void SplitSections(const std::vector<std::string>& lines, std::vector<LogSection>& sections) {
  std::vector<LogSection> all;
  int open = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (IsHeader(lines, i)) {
      LogSection section;
      section.product = ProductOf(lines[i]);
      RecordValue(lines[i + 1], LogTagVersion, &section.version);
      all.push_back(section);
      open = 1;
      ++i;
    } else if (open) {
      all.back().records.push_back(lines[i]);
      if (StartsWith(lines[i], LogTagEnd)) open = 0;
    }
    // Lines outside any section, and after a section's end, belong to none.
  }
  for (LogSection& section : all) {
    SetState(section);
    if (IsMark(section))
      ApplyMark(sections, section);
    else if (IsRestore(section))
      ApplyRestore(sections, section);
    else if (!IsUninstall(section))
      sections.push_back(section);
  }
}

}  // namespace

std::string WithoutLineEnding(std::string text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  return text;
}

int RecordValue(const std::string& line, const char* tag, std::string* value) {
  size_t length = std::strlen(tag);
  if (line.compare(0, length, tag) != 0 || line.size() == length || line[length] != ',') return 0;
  *value = WithoutLineEnding(line.substr(length + 1));
  return 1;
}

int ReadLogSections(const char* path, std::vector<LogSection>& sections) {
  sections.clear();
  if (!RtExists(path)) return 1;
  std::vector<std::string> lines;
  if (!ReadWholeLines(path, lines)) return 0;
  SplitSections(lines, sections);
  return 1;
}

std::string UninstallHeader(const std::string& product, const std::string& version) {
  return "[" + product + "]\r\n" LogTagVersion "," + version + "\r\n" + UninstallTag + "\r\n";
}

std::string RestoreMark(const std::string& product, const std::string& version,
                        const std::vector<std::string>& paths) {
  std::string mark = "[" + product + "]\r\n" LogTagVersion "," + version + "\r\n" + RestoreTag + "\r\n";
  for (const std::string& path : paths) mark += LogTagFileBack "," + path + "\r\n";
  return mark + LogTagEnd "\r\n";
}

std::string SectionDestination(const LogSection& section) {
  std::string common;
  int first = 1;
  for (const std::string& record : section.records) {
    std::string file;
    // A kept file stands in the destination too: a killed run may have
    // recorded one before the first file it installed.
    if (!RecordValue(record, LogTagFileInst, &file) && !RecordValue(record, LogTagFileKept, &file)) continue;
    size_t slash = file.find_last_of('\\');
    std::string dir = slash == std::string::npos ? "" : file.substr(0, slash);
    if (first) {
      common = dir;
      first = 0;
      continue;
    }
    // Shorten common to the deepest directory that also holds this file.
    while (!common.empty() && !(dir.size() >= common.size() && dir.compare(0, common.size(), common) == 0 &&
                                (dir.size() == common.size() || dir[common.size()] == '\\'))) {
      size_t up = common.find_last_of('\\');
      common = up == std::string::npos ? "" : common.substr(0, up);
    }
  }
  return common;
}

const char* SectionStateName(int state) {
  switch (state) {
    case SectionComplete: return "complete";
    case SectionStopped: return "stopped";
    case SectionRemoved: return "removed";
    default: return "uninstalled";
  }
}
