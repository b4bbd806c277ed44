#include "system/uninstallread.h"

#include "core/logtags.h"

#include <algorithm>
#include <cerrno>
#include <set>
#include <string>

namespace {

const char* const ObjectTags[] = {LogTagWPSFolderAdd, LogTagWPSProgramAdd, LogTagWPSShadowAdd};

int IsChosen(const std::vector<size_t>& chosen, size_t section) {
  return std::find(chosen.begin(), chosen.end(), section) != chosen.end();
}

// What the chosen sections made, as FoldedPathKey spells it.
struct ChosenNames {
  std::set<std::string> files;      // the files they installed
  std::set<std::string> above;      // every directory above what they made
};

void AddAbove(ChosenNames& names, const std::string& key) {
  for (size_t slash = key.find('\\'); slash != std::string::npos; slash = key.find('\\', slash + 1))
    if (slash > 0) names.above.insert(key.substr(0, slash));
}

ChosenNames NamesOf(const std::vector<LogSection>& sections, const std::vector<size_t>& chosen) {
  ChosenNames names;
  for (size_t i : chosen)
    for (const std::string& record : sections[i].records) {
      std::string value;
      int file = RecordValue(record, LogTagFileInst, &value);
      if (!file && !RecordValue(record, LogTagNewDir, &value)) continue;
      std::string key = FoldedPathKey(value);
      if (file) names.files.insert(key);
      AddAbove(names, key);
    }
  return names;
}

// Whether a record of a section that is not chosen bears on the chosen
// ones. A path too long for a key is kept, to be compared in full.
int BearsOnChosen(const ChosenNames& names, const std::string& record) {
  std::string value;
  if (RecordValue(record, LogTagFileInst, &value)) {
    std::string key = FoldedPathKey(value);
    return key.empty() || names.files.count(key);
  }
  if (RecordValue(record, LogTagNewDir, &value)) {
    std::string key = FoldedPathKey(value);
    return key.empty() || names.above.count(key);
  }
  for (const char* tag : ObjectTags)
    if (RecordValue(record, tag, &value)) return 1;
  // A CONFIG.SYS line a chosen one replaced may have come from another.
  return record.rfind(LogTagCSRemLine, 0) == 0 || record.rfind(LogTagCSAddLine, 0) == 0;
}

// Reads the log again keeping what keep says, and hands each section's
// records to sections; 0 (errno EAGAIN) when the log no longer lists the
// same sections.
int TakeRecords(const char* path, std::vector<LogSection>& sections, const SectionRecordFilter& keep) {
  std::vector<LogSection> read;
  if (!ReadLogSections(path, read, keep)) return 0;
  if (read.size() < sections.size()) {
    errno = EAGAIN;
    return 0;
  }
  for (size_t i = 0; i < sections.size(); ++i)
    if (!read[i].records.empty()) sections[i].records = std::move(read[i].records);
  return 1;
}

}  // namespace

int ReadUninstallRecords(const char* path, std::vector<LogSection>& sections, const std::vector<size_t>& chosen) {
  if (!TakeRecords(path, sections, [&](size_t section, const std::string&) { return IsChosen(chosen, section); }))
    return 0;
  ChosenNames names = NamesOf(sections, chosen);
  return TakeRecords(path, sections, [&](size_t section, const std::string& record) {
    return !IsChosen(chosen, section) && BearsOnChosen(names, record);
  });
}
