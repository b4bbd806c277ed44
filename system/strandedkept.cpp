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

// Two readings of the log, neither of which holds the files installed: the
// names of the kept files, then each installed file looked at as it is read.
int RestoreStrandedKeptFiles(void) {
  std::vector<LogSection> sections;
  std::set<std::string> recorded;
  std::string path;
  if (!ReadLogSections(LogPath, sections, [&](size_t, const std::string& record) {
        if (RecordValue(record, LogTagFileKept, &path)) recorded.insert(NameKey(path));
        return 0;
      }, 0))
    return 0;
  int restored = 0;
  ReadLogSections(LogPath, sections, [&](size_t, const std::string& record) {
    // No kept copy ever replaces a file of the system, whatever a record says.
    if (!RecordValue(record, LogTagFileInst, &path) || path.empty() || IsSystemFile(path.c_str())) return 0;
    // A file named twice finds its kept copy gone the second time.
    if (!recorded.count(NameKey(path))) restored += RestoreKeptFile(path);
    return 0;
  }, 0);
  return restored;
}
