// The uninstall's own section of the install log. Every write is checked:
// a mark that did not reach the disk must not be reported as made.
#include <cstdio>
#include <string>

#include "core/installstate.h"
#include "core/logtags.h"
#include "system/installlog.h"
#include "system/uninstallsteps.h"

namespace {

std::string PendingHeader;
int HeaderLogged;  // the section's header is in the log

int WriteWhole(const std::string& text) { return LogBytes(text.data(), text.size()); }

}  // namespace

int BeginUninstallSection(const LogSection& section) {
  HeaderLogged = 0;
  PendingHeader = UninstallHeader(section.product, section.version);
  if (!LogEndsWithLine()) PendingHeader = "\r\n" + PendingHeader;
  return OpenInstallLog();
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

// A section whose header never reached the log gets no end either; then
// only a failed uninstall (done 0) has nothing missing.
int EndUninstallSection(int done) {
  if (!LogFile) return 0;
  int logged = HeaderLogged;
  PendingHeader.clear();
  HeaderLogged = 0;
  if (logged) return CloseInstallLog(done ? UninstallEnd : LogTagEnd "\r\n");
  return CloseInstallLog("") && !done;
}
