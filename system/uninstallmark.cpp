// The uninstall's own section of the install log. Every write is checked:
// a mark that did not reach the disk must not be reported as made.
#include <string>

#include "core/installstate.h"
#include "platform/runtime.h"
#include "system/installlog.h"
#include "system/uninstallsteps.h"

namespace {

std::string PendingHeader;
int HeaderLogged;  // the section's header is in the log

// A log whose last line was cut (a full disk) would glue the header to it.
int EndsWithLineFeed(const char* path) {
  FILE* log = RtOpen(path, "rb");
  if (!log) return 1;  // no log yet: nothing to glue to
  int last = EOF;
  if (fseek(log, -1, SEEK_END) == 0) last = getc(log);
  fclose(log);
  return last == EOF || last == '\n';
}

int WriteWhole(const std::string& text) { return LogBytes(text.data(), text.size()); }

}  // namespace

int BeginUninstallSection(const LogSection& section) {
  HeaderLogged = 0;
  PendingHeader = UninstallHeader(section.product, section.version);
  if (!EndsWithLineFeed(LogPath)) PendingHeader = "\r\n" + PendingHeader;
  LogFile = RtOpen(LogPath, "ab");
  return LogFile != nullptr;
}

std::string TakeSectionHeader(void) {
  std::string header;
  header.swap(PendingHeader);
  return header;
}

void SectionHeaderLogged(void) { HeaderLogged = 1; }

int WriteSectionHeader(void) {
  if (HeaderLogged) return 1;
  HeaderLogged = LogFile && WriteWhole(TakeSectionHeader());
  return HeaderLogged;
}

int EndUninstallSection(int done) {
  if (!LogFile) return 0;
  int written = HeaderLogged ? WriteWhole(done ? UninstallEnd : "<End>\r\n") : !done;
  PendingHeader.clear();
  HeaderLogged = 0;
  written = fclose(LogFile) == 0 && written;
  LogFile = nullptr;
  return written;
}
