#include "system/keptfiles.h"

#include <cstring>
#include <vector>

#include "core/installstate.h"
#include "platform/dos.h"
#include "platform/runtime.h"
#include "system/installlog.h"

namespace {

// This run's kept files, by their full names.
std::vector<std::string> KeptFiles;

std::string KeptName(const std::string& path) { return path + KeptSuffix; }

}  // namespace

int KeepReplacedFile(const char* name) {
  std::string kept = KeptName(name);
  if (!RtExists(name) || RtIsDir(name)) return -1;
  // A kept copy already there is an earlier run's that was never settled.
  if (RtExists(kept.c_str())) return 2;
  if (!LogRecord("<FileKept>,%s\\%s\r\n", InstallPath, name)) return 1;
  if (DosMove(name, kept.c_str()) != NO_ERROR) return 2;
  KeptFiles.push_back(std::string(InstallPath) + "\\" + name);
  return 0;
}

namespace {

void ForgetKeptCopy(const std::string& path) {
  if (RtExists(path.c_str())) RtRemove(KeptName(path).c_str());
  else RestoreKeptFile(path);
}

}  // namespace

void DeleteKeptFiles(void) {
  for (const std::string& path : KeptFiles) ForgetKeptCopy(path);
  KeptFiles.clear();
}

int RestoreKeptFile(const std::string& path) {
  std::string kept = KeptName(path);
  if (!RtExists(kept.c_str()) || RtIsDir(kept.c_str())) return 0;
  RtRemove(path.c_str());  // the new file, or what a stop left of it
  return DosMove(kept.c_str(), path.c_str()) == NO_ERROR;
}

namespace {

constexpr int LogLineSize = 8196;

// One section of the log as the settling sees it.
struct SectionKept {
  std::vector<std::string> paths;
  bool removed = false;
};

// A record's one field: everything after its first comma, without the line
// ending; "" for a line a failed write cut short.
std::string FieldOf(const char* line) {
  const char* comma = strchr(line, ',');
  size_t length = strlen(line);
  if (!comma || length == 0 || line[length - 1] != '\n') return "";
  std::string field(comma + 1);
  while (!field.empty() && (field.back() == '\n' || field.back() == '\r')) field.pop_back();
  return field;
}

// A section that ended without "<Removed>" completed: its kept copies go.
// Every other one was stopped or killed: they come back.
int Settle(SectionKept& section, bool completed) {
  int restored = 0;
  for (const std::string& path : section.paths) {
    if (completed) ForgetKeptCopy(path);
    else restored += RestoreKeptFile(path);
  }
  section = SectionKept();
  return restored;
}

}  // namespace

int SettleKeptFiles(void) {
  FILE* log = RtOpen(LogPath, "rb");
  if (!log) return -1;
  char line[LogLineSize];
  SectionKept section;
  int restored = 0;
  while (fgets(line, sizeof line, log)) {
    if (line[0] == '[') restored += Settle(section, false);
    else if (strncmp(line, "<FileKept>,", 11) == 0 && !FieldOf(line).empty()) section.paths.push_back(FieldOf(line));
    else if (strstr(line, "<Removed>")) section.removed = true;
    else if (strstr(line, "<End>")) restored += Settle(section, !section.removed);
  }
  restored += Settle(section, false);
  fclose(log);
  return restored;
}
