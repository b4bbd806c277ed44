// Reading the install log's sections. A section begins with a "[" line that
// is directly followed by a LogTagVersion "," line; it ends with LogTagEnd or, for
// a run that did not finish, where the next section begins.
#include "system/logsections.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>

#include "core/os2path.h"
#include "core/logtags.h"
#include "platform/runtime.h"
#include "system/pathset.h"

namespace {

const char* const UninstallTag = LogTagUninstall;
const char* const UninstalledTag = LogTagUninstalled;
const char* const RestoreTag = LogTagRestore;

int StartsWith(const std::string& line, const char* prefix) { return line.rfind(prefix, 0) == 0; }

std::string ProductOf(const std::string& header) {
  std::string name = WithoutLineEnding(header).substr(1);
  if (!name.empty() && name.back() == ']') name.pop_back();
  return name;
}

// What the reading keeps of one section while it is read.
struct OpenSection {
  LogSection section;
  int kind = 0;          // 0 an installation's, 1 an uninstall's, 2 a settling's
  int marks = 0;         // an uninstall's section that reached "<Uninstalled>"
  int first = 1;         // no record yet
  int firstFile = 1;     // for the destination
  std::vector<std::string> keptBack;  // LogTagFileKept values that a settling names
};

struct Reading {
  const SectionRecordFilter* keep = nullptr;  // nullptr: every record
  std::vector<LogSection>* sections = nullptr;
  std::vector<std::vector<std::string>> keptBack;  // of each listed section
  const std::set<std::string>* back = nullptr;     // FoldedPathKey of each path settlings put back
  std::function<void(const LogSection&)> onRestore;  // each settling's section, as it ends
  OpenSection open;
  int isOpen = 0;
};

// Shortens common to the deepest directory that also holds file.
void Widen(std::string& common, int& first, const std::string& file) {
  size_t slash = file.find_last_of('\\');
  std::string dir = slash == std::string::npos ? "" : file.substr(0, slash);
  if (first) {
    common = dir;
    first = 0;
    return;
  }
  while (!common.empty() && !(dir.size() >= common.size() && dir.compare(0, common.size(), common) == 0 &&
                              (dir.size() == common.size() || dir[common.size()] == '\\'))) {
    size_t up = common.find_last_of('\\');
    common = up == std::string::npos ? "" : common.substr(0, up);
  }
}

// The section no longer claims the files of dropped.
void DropClaims(LogSection& section, const PathSet& dropped) {
  std::vector<std::string> records;
  for (std::string& record : section.records) {
    std::string file;
    if (!RecordValue(record, LogTagFileInst, &file) || !HoldsPath(dropped, file)) records.push_back(std::move(record));
  }
  section.records.swap(records);
}

// A mark undoes the last earlier section of its product and version that
// still stands (complete or stopped).
void ApplyMark(std::vector<LogSection>& sections, const LogSection& mark) {
  for (size_t i = sections.size(); i-- > 0;) {
    LogSection& section = sections[i];
    if (section.product != mark.product || section.version != mark.version) continue;
    if (SectionStands(section)) {
      section.state = SectionUninstalled;
      section.undoneAt = sections.size();
      return;
    }
  }
}

// Each file put back is no longer the stopped run's. A settling puts back
// thousands of files after a large upgrade: each section's kept files and
// its claims are looked up in sets, and its records filtered once.
void ApplyRestore(Reading& reading, const LogSection& mark) {
  std::vector<LogSection>& sections = *reading.sections;
  std::vector<PathSet> kept(sections.size()), dropped(sections.size());
  std::vector<char> keptKnown(sections.size(), 0);
  for (const std::string& record : mark.records) {
    std::string path;
    if (record.back() != '\n' || !RecordValue(record, LogTagFileBack, &path)) continue;
    for (size_t i = sections.size(); i-- > 0;) {
      LogSection& section = sections[i];
      if (section.product != mark.product || section.version != mark.version || !SectionStands(section)) continue;
      if (!keptKnown[i]) {
        for (const std::string& file : reading.keptBack[i]) AddPath(kept[i], file);
        keptKnown[i] = 1;
      }
      if (!HoldsPath(kept[i], path)) continue;
      AddPath(dropped[i], path);
      break;
    }
  }
  for (size_t i = 0; i < sections.size(); ++i)
    if (!dropped[i].keys.empty() || !dropped[i].unspelt.empty()) DropClaims(sections[i], dropped[i]);
}

void CloseSection(Reading& reading) {
  if (!reading.isOpen) return;
  reading.isOpen = 0;
  OpenSection& open = reading.open;
  if (open.kind == 1 && open.marks) ApplyMark(*reading.sections, open.section);
  else if (open.kind == 2 && reading.onRestore) reading.onRestore(open.section);
  else if (open.kind == 2) ApplyRestore(reading, open.section);
  if (open.kind != 0) return;
  reading.sections->push_back(std::move(open.section));
  reading.keptBack.push_back(std::move(open.keptBack));
}

void BeginSection(Reading& reading, const std::string& header, const std::string& versionLine) {
  CloseSection(reading);
  reading.open = OpenSection();
  reading.open.section.product = ProductOf(header);
  reading.open.section.state = SectionStopped;
  RecordValue(versionLine, LogTagVersion, &reading.open.section.version);
  reading.isOpen = 1;
}

void NoteFile(Reading& reading, const std::string& record) {
  OpenSection& open = reading.open;
  std::string file;
  int kept = RecordValue(record, LogTagFileKept, &file);
  // A kept file stands in the destination too: a killed run may have
  // recorded one before the first file it installed.
  if (kept || RecordValue(record, LogTagFileInst, &file)) Widen(open.section.destination, open.firstFile, file);
  if (!kept) return;
  std::string key = reading.back ? FoldedPathKey(file) : "";
  if (key.empty() || reading.back->count(key)) open.keptBack.push_back(file);
}

void AddRecord(Reading& reading, std::string& line) {
  OpenSection& open = reading.open;
  LogSection& section = open.section;
  if (open.first) {
    open.kind = StartsWith(line, UninstallTag) ? 1 : StartsWith(line, RestoreTag) ? 2 : 0;
    open.first = 0;
  }
  if (StartsWith(line, LogTagRemoved)) section.state = SectionRemoved;
  if (StartsWith(line, LogTagStopped)) section.state = SectionIncomplete;
  if (StartsWith(line, LogTagEnd) && section.state == SectionStopped) section.state = SectionComplete;
  if (StartsWith(line, UninstalledTag)) open.marks = 1;
  if (open.kind == 0) NoteFile(reading, line);
  int keep = open.kind == 2 || (open.kind == 0 && (!reading.keep || (*reading.keep)(reading.sections->size(), line)));
  int ends = StartsWith(line, LogTagEnd);
  if (keep) section.records.push_back(std::move(line));
  if (ends) CloseSection(reading);
}

// A line that does not begin a section: a record of the open one, if any.
// Lines outside any section, and after a section's end, belong to none.
void TakeLine(Reading& reading, std::string& line) {
  if (reading.isOpen) AddRecord(reading, line);
}

int IsHeaderPair(const std::string& line, const std::string& next) {
  return line[0] == '[' && StartsWith(next, LogTagVersion ",");
}

// Reads the log line by line: only the line before holds back, since a
// "[" line begins a section only when a version line follows it.
int ReadSections(const char* path, Reading& reading) {
  FILE* file = RtOpen(path, "rb");
  if (!file) return 0;
  std::string before, line;
  int holding = 0;
  auto take = [&](std::string& next) {
    if (holding && IsHeaderPair(before, next)) {
      BeginSection(reading, before, next);
      holding = 0;
      return;
    }
    if (holding) TakeLine(reading, before);
    before.swap(next);
    holding = 1;
  };
  char* text = nullptr;
  size_t capacity = 0;
  for (ssize_t length; (length = getline(&text, &capacity, file)) > 0;) {
    line.assign(text, static_cast<size_t>(length));
    take(line);
  }
  free(text);
  if (holding) TakeLine(reading, before);
  int failed = ferror(file);
  int error = errno;
  fclose(file);
  CloseSection(reading);
  if (failed) errno = error ? error : EIO;
  return !failed;
}

// The paths that settlings put back, as FoldedPathKey spells them: the only
// kept files whose records a reading that keeps few records must hold on to.
int ReadPathsPutBack(const char* path, std::set<std::string>& back) {
  std::vector<LogSection> none;
  SectionRecordFilter nothing = [](size_t, const std::string&) { return 0; };
  std::set<std::string> noPaths;
  Reading reading;
  reading.keep = &nothing;
  reading.sections = &none;
  reading.back = &noPaths;
  reading.onRestore = [&](const LogSection& mark) {
    for (const std::string& record : mark.records) {
      std::string value;
      if (RecordValue(record, LogTagFileBack, &value)) back.insert(FoldedPathKey(value));
    }
  };
  return ReadSections(path, reading);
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

int ReadLogSections(const char* path, std::vector<LogSection>& sections, const SectionRecordFilter& keep,
                    int claims) {
  sections.clear();
  if (!RtExists(path)) return 1;
  std::set<std::string> back;
  if (keep && claims && !ReadPathsPutBack(path, back)) return 0;
  Reading reading;
  reading.keep = keep ? &keep : nullptr;
  reading.sections = &sections;
  if (keep) reading.back = &back;
  if (ReadSections(path, reading)) return 1;
  int error = errno;
  sections.clear();
  errno = error;
  return 0;
}

int ReadLogSections(const char* path, std::vector<LogSection>& sections) {
  return ReadLogSections(path, sections, SectionRecordFilter());
}

int KeepNoRecords(size_t, const std::string&) { return 0; }

std::string FoldedPathKey(const std::string& path) {
  char folded[2048];
  if (CanonicalPath(path.c_str(), AsciiCodePage, 1, folded, sizeof folded) == PathTooLong) return "";
  return folded;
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
    if (RecordValue(record, LogTagFileInst, &file) || RecordValue(record, LogTagFileKept, &file))
      Widen(common, first, file);
  }
  return common;
}

const char* SectionStateName(int state) {
  switch (state) {
    case SectionComplete: return "complete";
    case SectionStopped: return "stopped";
    case SectionRemoved: return "removed";
    case SectionIncomplete: return "incomplete";
    default: return "uninstalled";
  }
}
