// Kept copies that no record tells of. A power cut can keep the move of a
// replaced file to its kept copy while losing the log's "<FileKept>" record
// of it, and every record after it: the run then never happened as far as
// the log tells, so its kept copies go back in place.
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "core/installstate.h"
#include "platform/runtime.h"
#include "system/keptfiles.h"
#include "system/logsections.h"

namespace {

std::string UpperKey(const std::string& path) {
  std::string key = path;
  for (char& c : key) c = (char)toupper((unsigned char)c);
  return key;
}

}  // namespace

int RestoreStrandedKeptFiles(void) {
  std::vector<LogSection> sections;
  if (!ReadLogSections(LogPath, sections)) return 0;
  std::set<std::string> recorded, installed;
  for (const LogSection& section : sections)
    for (const std::string& record : section.records) {
      std::string path;
      if (RecordValue(record, "<FileKept>", &path)) recorded.insert(UpperKey(path));
      else if (RecordValue(record, "<FileInst>", &path) && !path.empty()) installed.insert(path);
    }
  int restored = 0;
  for (const std::string& path : installed)
    if (!recorded.count(UpperKey(path))) restored += RestoreKeptFile(path);
  return restored;
}
