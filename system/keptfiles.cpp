#include "system/keptfiles.h"

#include <set>
#include <unordered_set>
#include <vector>

#include "ace/output.h"
#include "core/installstate.h"
#include "core/logtags.h"
#include "core/os2path.h"
#include "core/systemfiles.h"
#include "platform/dos.h"
#include "platform/runtime.h"
#include "system/installlog.h"
#include "system/logsections.h"

namespace {

// This run's kept files, by their full names.
std::vector<std::string> KeptFiles;

// The names this run made: as given, and by NameKey from the first time
// a file that is there already is asked about. Most runs replace nothing
// and spend no key on their files. Never destroyed, which would cost the
// exit a free for every file.
std::vector<std::string>& MadeNames = *new std::vector<std::string>;
std::unordered_set<std::string>& RunFiles = *new std::unordered_set<std::string>;

bool RunMade(const char* name) {
  for (const std::string& made : MadeNames) RunFiles.insert(NameKey(made));
  MadeNames.clear();
  return RunFiles.count(NameKey(name)) != 0;
}

std::string KeptName(const std::string& path) { return path + KeptSuffix; }

}  // namespace

std::string NameKey(const std::string& path) {
  char key[2048];
  if (CanonicalPath(path.c_str(), AsciiCodePage, 1, key, sizeof key) == PathTooLong) return path;
  return key;
}

void NoteInstalledFile(const char* name) { MadeNames.emplace_back(name); }

int KeepReplacedFile(const char* name) {
  std::string kept = KeptName(name);
  if (!RtExists(name) || RtIsDir(name) || RunMade(name)) return -1;
  // A kept copy already there is an earlier run's that was never settled.
  if (RtExists(kept.c_str())) return 2;
  char full[InstallPathSize + OutputNameSize + 1];
  JoinOs2Path(InstallPath, name, full, sizeof full);
  if (!LogRecord(LogTagFileKept ",%s\r\n", full)) return 1;
  if (DosMove(name, kept.c_str()) != NO_ERROR) return 2;
  KeptFiles.push_back(full);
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
  std::string product, version;
  std::vector<std::string> paths;
  bool completed = false;  // ended without "<Removed>"
  bool stands = false;     // an uninstall would still undo it
};

int KeptCopyThere(const std::string& path) {
  std::string kept = KeptName(path);
  return RtExists(kept.c_str()) && !RtIsDir(kept.c_str());
}

int ReadKeptSections(std::vector<SectionKept>& sections) {
  if (!RtExists(LogPath)) return 0;
  std::vector<LogSection> logged;
  std::string path;
  if (!ReadLogSections(LogPath, logged, [&](size_t, const std::string& record) {
        return RecordValue(record, LogTagFileKept, &path);
      }, 0))
    return 0;
  for (const LogSection& section : logged) {
    SectionKept kept;
    kept.product = section.product;
    kept.version = section.version;
    // An uninstalled section had completed before it was undone; a stopped
    // run whose files the user kept ended too, keeping the new files.
    kept.completed = section.state == SectionComplete || section.state == SectionUninstalled ||
                     section.state == SectionIncomplete;
    kept.stands = SectionStands(section);
    for (const std::string& record : section.records) {
      std::string path;
      // A record that a failed write cut short names nothing for certain.
      if (record.empty() || record.back() != '\n') continue;
      if (RecordValue(record, LogTagFileKept, &path) && !path.empty()) kept.paths.push_back(path);
    }
    sections.push_back(std::move(kept));
  }
  return 1;
}

// The stopped run no longer claims the files that go back, so that undoing
// it later does not delete them. Written before they are moved: a kill in
// between leaves the kept copies, which the next settling puts back.
int LogFilesBack(const SectionKept& section, const std::vector<std::string>& paths) {
  std::string mark = RestoreMark(section.product, section.version, paths);
  if (!LogEndsWithLine()) mark = "\r\n" + mark;
  if (!OpenInstallLog()) return 0;
  int written = LogBytes(mark.data(), mark.size());
  return CloseInstallLog("") && written;
}

}  // namespace

std::vector<std::string> SystemFilesLeft;

namespace {

// The kept copies of one section that are still to be settled: a
// completed run's go, a stopped or killed run's come back.
int SettleSection(const SectionKept& section, std::set<std::string>& settled,
                  const std::function<void(const std::string&)>& putBack, int acts) {
  std::vector<std::string> back;
  for (const std::string& path : section.paths) {
    if (IsSystemFile(path.c_str())) {
      SystemFilesLeft.push_back(path);
      continue;
    }
    if (!settled.insert(NameKey(path)).second || !acts) continue;
    if (section.completed) ForgetKeptCopy(path);
    else if (KeptCopyThere(path)) back.push_back(path);
  }
  if (back.empty() || (section.stands && !LogFilesBack(section, back))) return 0;
  int restored = 0;
  for (const std::string& path : back) {
    if (!RestoreKeptFile(path)) continue;
    ++restored;
    if (putBack) putBack(path);
  }
  return restored;
}

}  // namespace

// A kept copy on the disk is the one of the last run that kept that name (a
// run never keeps over an unsettled copy), so only that run decides about
// it: an earlier run that ended must not delete what a later killed one kept.
int SettleKeptFiles(const std::function<void(const std::string&)>& putBack, const std::string& product) {
  SystemFilesLeft.clear();
  std::vector<SectionKept> sections;
  if (!ReadKeptSections(sections)) return -1;
  std::set<std::string> settled;
  int restored = 0;
  for (auto section = sections.rbegin(); section != sections.rend(); ++section)
    restored += SettleSection(*section, settled, putBack, product.empty() || section->product == product);
  return restored + RestoreStrandedKeptFiles();
}
