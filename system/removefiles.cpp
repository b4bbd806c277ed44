// Removal of the files of a stopped installation, as its install log section
// lists them, and of the directories the run made once they are empty.
// Desktop objects and CONFIG.SYS are left alone: a stopped run made none.
#include <cstring>
#include <string>
#include <vector>

#include "core/installstate.h"
#include "core/logtags.h"
#include "core/systemfiles.h"
#include "platform/dos.h"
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

// The value of a record that begins with tag, without its line ending;
// nullptr for another record.
char* TaggedValue(char* line, const char* tag) {
  size_t length = strlen(tag);
  if (strncmp(line, tag, length) != 0 || line[length] != ',') return nullptr;
  StripLineEnding(line + length + 1);
  return line + length + 1;
}

// A directory's records stand before those of everything in it, so the
// last made goes first; one that holds anything else (a file of the user's,
// a kept copy put back) stays, as removing it fails.
void RemoveMadeDirectories(const std::vector<std::string>& made) {
  // The destination is the current directory of its drive since the copying
  // began, and a current directory cannot be removed: the root stands in.
  const char root[] = {InstallPath[0], ':', '\\', '\0'};
  DosSetCurrentDir(root);
  for (size_t i = made.size(); i-- > 0;) RtRmdir(made[i].c_str());
}

// Kept copies of replaced files come back once the run's own files are
// gone, so that the earlier installation stands as it was.
void RemoveSectionFiles(FILE* log, char* line, long skipLines) {
  rewind(log);
  for (long i = 0; i < skipLines && ReadLogLine(log, line); ++i) {
  }
  std::vector<std::string> kept, made;
  while (ReadLogLine(log, line)) {
    // A last line without its line feed is a record that a failed write cut
    // short: its name may be the beginning of another file's.
    int cut = feof(log) && !strchr(line, '\n');
    if (strstr(line, LogTagFileInst) && !cut) RemoveRecordedFile(line);
    const char* value = cut ? nullptr : TaggedValue(line, LogTagFileKept);
    if (value) kept.push_back(value);
    value = cut ? nullptr : TaggedValue(line, LogTagNewDir);
    if (value) made.push_back(value);
    if (strstr(line, LogTagEnd)) break;
  }
  for (const std::string& path : kept)
    if (!IsSystemFile(path.c_str())) RestoreKeptFile(path);
  RemoveMadeDirectories(made);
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
