// Recording in the install log that a section is uninstalled. Every write
// is checked: a mark that did not reach the disk must not be reported as
// made.
#include <string>

#include "core/installstate.h"
#include "platform/runtime.h"
#include "system/uninstallsteps.h"

namespace {

// A log whose last line was cut (a full disk) would glue the mark to it.
int EndsWithLineFeed(const char* path) {
  FILE* log = RtOpen(path, "rb");
  if (!log) return 1;  // no log yet: nothing to glue to
  int last = EOF;
  if (fseek(log, -1, SEEK_END) == 0) last = getc(log);
  fclose(log);
  return last == EOF || last == '\n';
}

}  // namespace

int AppendUninstallMark(const LogSection& section) {
  std::string text = UninstallMark(section.product, section.version);
  if (!EndsWithLineFeed(LogPath)) text = "\r\n" + text;
  FILE* log = RtOpen(LogPath, "ab");
  if (!log) return 0;
  int written = fwrite(text.data(), 1, text.size(), log) == text.size();
  written = fflush(log) == 0 && written;
  written = fclose(log) == 0 && written;
  return written;
}
