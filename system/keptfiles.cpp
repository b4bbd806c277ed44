#include "system/keptfiles.h"

#include <cctype>
#include <set>
#include <vector>

#include "core/installstate.h"
#include "platform/dos.h"
#include "platform/runtime.h"
#include "system/installlog.h"
#include "system/logsections.h"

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

// One section of the log as the settling sees it.
struct SectionKept {
  std::vector<std::string> paths;
  bool completed = false;  // ended without "<Removed>"
};

// OS/2 names match whatever their case, and runs record the destination as
// the user typed it.
std::string NameKey(const std::string& path) {
  std::string key = path;
  for (char& c : key) c = (char)toupper((unsigned char)c);
  return key;
}

// A section that completed: its kept copies go. Every other one was stopped
// or killed: they come back.
int Settle(const std::string& path, const SectionKept& section) {
  if (section.completed) {
    ForgetKeptCopy(path);
    return 0;
  }
  return RestoreKeptFile(path);
}

int ReadKeptSections(std::vector<SectionKept>& sections) {
  if (!RtExists(LogPath)) return 0;
  std::vector<LogSection> logged;
  if (!ReadLogSections(LogPath, logged)) return 0;
  for (const LogSection& section : logged) {
    SectionKept kept;
    // An uninstalled section had completed before it was undone.
    kept.completed = section.state == SectionComplete || section.state == SectionUninstalled;
    for (const std::string& record : section.records) {
      std::string path;
      // A record that a failed write cut short names nothing for certain.
      if (record.empty() || record.back() != '\n') continue;
      if (RecordValue(record, "<FileKept>", &path) && !path.empty()) kept.paths.push_back(path);
    }
    sections.push_back(std::move(kept));
  }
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
  return restored + RestoreStrandedKeptFiles();
}
