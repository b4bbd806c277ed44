#include "system/keptfiles.h"

#include <cctype>
#include <cstring>
#include <set>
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
  bool ended = false;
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

// OS/2 names match whatever their case, and runs record the destination as
// the user typed it.
std::string NameKey(const std::string& path) {
  std::string key = path;
  for (char& c : key) c = (char)toupper((unsigned char)c);
  return key;
}

// A section that ended without "<Removed>" completed: its kept copies go.
// Every other one was stopped or killed: they come back.
int Settle(const std::string& path, const SectionKept& section) {
  if (section.ended && !section.removed) {
    ForgetKeptCopy(path);
    return 0;
  }
  return RestoreKeptFile(path);
}

int ReadKeptSections(std::vector<SectionKept>& sections) {
  FILE* log = RtOpen(LogPath, "rb");
  if (!log) return 0;
  char line[LogLineSize];
  sections.emplace_back();
  while (fgets(line, sizeof line, log)) {
    SectionKept& section = sections.back();
    if (line[0] == '[') sections.emplace_back();
    else if (strncmp(line, "<FileKept>,", 11) == 0 && !FieldOf(line).empty()) section.paths.push_back(FieldOf(line));
    else if (strstr(line, "<Removed>")) section.removed = true;
    else if (strstr(line, "<End>")) section.ended = true;
  }
  fclose(log);
  return 1;
}

}  // namespace

// A kept copy on the disk is the one of the last run that kept that name (a
// run never keeps over an unsettled copy), so only that run decides about
// it: an earlier run that ended must not delete what a later killed one kept.
int SettleKeptFiles(void) {
  std::vector<SectionKept> sections;
  if (!ReadKeptSections(sections)) return -1;
  std::set<std::string> settled;
  int restored = 0;
  for (auto section = sections.rbegin(); section != sections.rend(); ++section)
    for (const std::string& path : section->paths)
      if (settled.insert(NameKey(path)).second) restored += Settle(path, *section);
  return restored;
}
