// Removal of the files of a stopped installation, as its install log section
// lists them. Directories, desktop objects and CONFIG.SYS are left alone.
#include <cstring>
#include <string>
#include <vector>

#include "core/installstate.h"
#include "core/logtags.h"
#include "core/systemfiles.h"
#include "platform/pm.h"
#include "platform/runtime.h"
#include "system/installlog.h"
#include "system/keptfiles.h"

namespace {

// Holds a line and its terminating zero; a longer line is read as several,
// and both passes count them the same way.
constexpr int LogLineSize = 8196;

int ReadLogLine(FILE* log, char* line) { return fgets(line, LogLineSize, log) != nullptr; }

int IsSectionHeader(const char* line) {
  return line[0] == '[' && strstr(line, InstallSettings.ProductName) != nullptr;
}

int IsSectionVersion(const char* line) {
  return strstr(line, LogTagVersion) && strstr(line, InstallSettings.ProductVersion);
}

// The number of lines up to and including the version line of the last
// matching section, or 0 when no section matches.
long FindLastSection(FILE* log, char* line) {
  long linesRead = 0;
  long sectionAt = 0;
  while (ReadLogLine(log, line)) {
    ++linesRead;
    if (!IsSectionHeader(line) || !ReadLogLine(log, line)) continue;
    ++linesRead;
    if (IsSectionVersion(line)) sectionAt = linesRead;
  }
  return sectionAt;
}

void StripLineEnding(char* text) {
  for (int i = 0; i < 2; ++i) {
    size_t length = strlen(text);
    if (length == 0 || (text[length - 1] != '\r' && text[length - 1] != '\n')) return;
    text[length - 1] = '\0';
  }
}

void RemoveRecordedFile(char* line) {
  char* comma = strchr(line, ',');
  if (comma) {
    StripLineEnding(comma + 1);
    if (!IsSystemFile(comma + 1)) RtRemove(comma + 1);  // a file already gone is no error
  }
  FilesDone--;
  WinSendMsg(WizardWindow, WM_USER, nullptr, nullptr);
}

// Kept copies of replaced files come back once the run's own files are
// gone, so that the earlier installation stands as it was.
void RemoveSectionFiles(FILE* log, char* line, long skipLines) {
  rewind(log);
  for (long i = 0; i < skipLines && ReadLogLine(log, line); ++i) {
  }
  std::vector<std::string> kept;
  while (ReadLogLine(log, line)) {
    // A last line without its line feed is a record that a failed write cut
    // short: its name may be the beginning of another file's.
    int cut = feof(log) && !strchr(line, '\n');
    if (strstr(line, LogTagFileInst) && !cut) RemoveRecordedFile(line);
    if (strncmp(line, LogTagFileKept ",", sizeof LogTagFileKept) == 0 && !cut) {
      StripLineEnding(line + 11);
      kept.push_back(line + 11);
    }
    if (strstr(line, LogTagEnd)) break;
  }
  for (const std::string& path : kept)
    if (!IsSystemFile(path.c_str())) RestoreKeptFile(path);
}

}  // namespace

void RemoveInstalledFiles(void) {
  LogClosed = 1;
  FILE* log = RtOpen(LogPath, "rb");
  if (!log) return;
  char line[LogLineSize];
  long sectionAt = FindLastSection(log, line);
  if (sectionAt > 0) RemoveSectionFiles(log, line, sectionAt);
  fclose(log);
}
