// Kept copies that no record tells of. A power cut can keep the move of a
// replaced file to its kept copy while losing the log's "<FileKept>" record
// of it, and every record after it: the run then never happened as far as
// the log tells, so its kept copies go back in place.
#include <set>
#include <string>
#include <vector>

#include "core/installstate.h"
#include "core/logtags.h"
#include "core/systemfiles.h"
#include "platform/runtime.h"
#include "system/keptfiles.h"
#include "system/logsections.h"

int RestoreStrandedKeptFiles(void) {
  std::vector<LogSection> sections;
  if (!ReadLogSections(LogPath, sections)) return 0;
  std::set<std::string> recorded, installed;
  for (const LogSection& section : sections)
    for (const std::string& record : section.records) {
      std::string path;
      if (RecordValue(record, LogTagFileKept, &path)) recorded.insert(NameKey(path));
      // No kept copy ever replaces a file of the system, whatever a record says.
      else if (RecordValue(record, LogTagFileInst, &path) && !path.empty() && !IsSystemFile(path.c_str()))
        installed.insert(path);
    }
  int restored = 0;
  for (const std::string& path : installed)
    if (!recorded.count(NameKey(path))) restored += RestoreKeptFile(path);
  return restored;
}
