// The uninstaller's file and directory steps.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/installstate.h"
#include "core/logtags.h"
#include "core/os2path.h"
#include "core/systemfiles.h"
#include "platform/dos.h"
#include "platform/runtime.h"
#include "system/keptfiles.h"
#include "system/pathset.h"
#include "system/uninstallsteps.h"

namespace {

int IsPlainFullPath(const std::string& path);

// A record's path in its one spelling; one that is not a plain full path
// stays as it stands, to be refused by name.
std::string RecordedPath(const std::string& value) {
  char canonical[2048];
  if (!IsPlainFullPath(value) || CanonicalPath(value.c_str(), AsciiCodePage, 0, canonical, sizeof canonical) != PathAbsolute)
    return value;
  return canonical;
}

std::vector<std::string> RecordValues(const LogSection& section, const char* tag) {
  std::vector<std::string> values;
  for (const std::string& record : section.records) {
    std::string value;
    if (RecordValue(record, tag, &value) && !value.empty()) values.push_back(RecordedPath(value));
  }
  return values;
}

PathSet SetOf(const std::vector<std::string>& paths) {
  PathSet set;
  for (const std::string& path : paths) AddPath(set, path);
  return set;
}

// paths without the spellings of a file already among them.
std::vector<std::string> EachOnce(const std::vector<std::string>& paths, PathSet& seen) {
  std::vector<std::string> once;
  for (const std::string& path : paths)
    if (AddPath(seen, path)) once.push_back(path);
  return once;
}

int Depth(const std::string& path) { return (int)std::count(path.begin(), path.end(), '\\'); }

// Directories left by earlier uninstalls that hold what this one removes.
std::vector<std::string> LeftAbove(const std::vector<LogSection>& sections, size_t chosen,
                                   const std::vector<std::string>& removed) {
  PathSet holding = DirectoriesAbove(removed), seen;
  std::vector<std::string> dirs;
  for (size_t i = 0; i < sections.size(); ++i) {
    if (i == chosen || sections[i].state != SectionUninstalled) continue;
    for (const std::string& dir : RecordValues(sections[i], LogTagNewDir))
      if (HoldsPath(holding, dir) && AddPath(seen, dir)) dirs.push_back(dir);
  }
  return dirs;
}

// A drive, a colon and a path from its root, without "." or ".." steps:
// the only names a run records. Anything else would be resolved against
// whatever directory is current now, or could climb out of the destination.
int IsPlainFullPath(const std::string& path) {
  // Setting bit 0x20 turns an ASCII capital into its small letter, "C" (0x43) into "c" (0x63), so
  // one range test covers both cases.
  int drive = path.size() >= 3 && ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z') && path[1] == ':' &&
              (path[2] == '\\' || path[2] == '/');
  if (!drive) return 0;
  size_t start = 3;
  // Takes the path step by step: "C:\APP\.." gives "APP" and then "..", which is refused. After
  // the last step end is path.size(), so start becomes one more and the loop ends.
  while (start <= path.size()) {
    size_t end = path.find_first_of("\\/", start);
    if (end == std::string::npos) end = path.size();
    std::string step = path.substr(start, end - start);
    if (step == "." || step == "..") return 0;
    start = end + 1;
  }
  return 1;
}

void DeleteFile(const UninstallRequest& request, const std::string& path, UninstallTally& tally) {
  if (!IsPlainFullPath(path) || IsSystemFile(path.c_str())) {
    Report(request, "left " + path + ": not a file an installation makes");
  } else if (!RtExists(path.c_str())) {
    Report(request, "already gone: " + path);
  } else if (request.dryRun) {
    Report(request, "would delete " + path);
    AddPath(tally.wouldGo, path);
  } else if (RtRemove(path.c_str()) == 0) {
    Report(request, "deleted " + path);
  } else {
    Report(request, "cannot delete " + path + ": " + std::strerror(errno));
    tally.failures++;
  }
}

// A run killed before its end still has the copies of the files it
// replaced (see KeepReplacedFile): they go back in place of its own. 1 when
// there was one.
int PutBackReplaced(const UninstallRequest& request, const std::string& path, UninstallTally& tally) {
  std::string copy = path + KeptSuffix;
  if (!IsPlainFullPath(path) || IsSystemFile(path.c_str()) || !RtExists(copy.c_str()) || RtIsDir(copy.c_str())) return 0;
  if (request.dryRun) {
    Report(request, "would put back the file it replaced: " + path);
  } else if (RestoreKeptFile(path)) {
    Report(request, "put back the file it replaced: " + path);
  } else {
    Report(request, "cannot put back the file it replaced: " + path + " (kept as " + copy + ")");
    tally.failures++;
  }
  return 1;
}

// Whether everything in dir is among paths (1 also when dir cannot be
// listed: the removal itself will tell).
int HoldsOnly(const std::string& dir, const PathSet& paths) {
  HDIR search = HDIR_CREATE;
  FILEFINDBUF3 found;
  ULONG count = 1;
  std::string pattern = dir + "\\*";
  int only = 1;
  APIRET rc = DosFindFirst(pattern.c_str(), &search, FILE_DIRECTORY | FILE_HIDDEN | FILE_SYSTEM | FILE_READONLY |
                           FILE_ARCHIVED, &found, sizeof found, &count, FIL_STANDARD);
  for (; rc == NO_ERROR && only; rc = DosFindNext(search, &found, sizeof found, &count)) {
    std::string name(found.achName, found.cchName);
    if (name != "." && name != ".." && !HoldsPath(paths, dir + "\\" + name)) only = 0;
    count = 1;
  }
  if (search != HDIR_CREATE) DosFindClose(search);
  return only;
}

// Files of someone else's in it are no failure; anything else is, so that
// the installation stays recorded and uninstalling again retries it. The
// system refuses to remove a directory that is not empty with "access
// denied".
void RemoveDirectory(const UninstallRequest& request, const std::string& dir, int own, UninstallTally& tally) {
  if (!IsPlainFullPath(dir)) {
    if (own) Report(request, "left " + dir + ": not a directory an installation makes");
  } else if (!RtIsDir(dir.c_str())) {
    if (own) Report(request, "already gone: " + dir);
  } else if (request.dryRun) {
    if (HoldsOnly(dir, tally.wouldGo)) {
      Report(request, "would remove the directory " + dir);
      AddPath(tally.wouldGo, dir);
    } else if (own) {
      Report(request, "would leave the directory " + dir + ": it holds files that are not this installation's");
    }
  } else if (RtRmdir(dir.c_str()) == 0) {
    Report(request, "removed the directory " + dir);
  } else if (errno != EACCES && errno != ENOTEMPTY && errno != EEXIST) {
    Report(request, "cannot remove the directory " + dir + ": " + std::strerror(errno));
    tally.failures += own;
  } else if (own) {
    Report(request, "left the directory " + dir + ": it holds files that are not this installation's");
  }
}

}  // namespace

const LogSection* KeepingSection(const std::vector<LogSection>& sections, size_t chosen,
                                 const std::function<int(const LogSection&)>& lists) {
  for (size_t i = 0; i < sections.size(); ++i) {
    if (i == chosen || !SectionStands(sections[i])) continue;
    if (i < chosen && sections[i].product == sections[chosen].product) continue;  // replaced by the chosen one
    if (lists(sections[i])) return &sections[i];
  }
  return nullptr;
}

void DeleteSectionFiles(const UninstallRequest& request, const std::vector<LogSection>& sections, size_t chosen,
                        UninstallTally& tally) {
  std::vector<std::string> installed = RecordValues(sections[chosen], LogTagFileInst);
  std::vector<std::string> kept = RecordValues(sections[chosen], LogTagFileKept);
  PathSet installedSet = SetOf(installed), keptSet = SetOf(kept), seen;
  std::vector<std::string> files = EachOnce(installed, seen), keptOnce = EachOnce(kept, seen);
  files.insert(files.end(), keptOnce.begin(), keptOnce.end());
  // What each other installation lists, looked up for every file.
  std::vector<PathSet> listed(sections.size());
  for (size_t i = 0; i < sections.size(); ++i)
    if (i != chosen && SectionStands(sections[i])) listed[i] = SetOf(RecordValues(sections[i], LogTagFileInst));
  for (const std::string& file : files) {
    if (HoldsPath(keptSet, file) && PutBackReplaced(request, file, tally)) continue;
    if (!HoldsPath(installedSet, file)) continue;
    const LogSection* keeper = KeepingSection(sections, chosen, [&](const LogSection& section) {
      return HoldsPath(listed[static_cast<size_t>(&section - sections.data())], file);
    });
    if (keeper)
      Report(request, "kept " + file + ": " + keeper->product + " " + keeper->version + " lists it too");
    else
      DeleteFile(request, file, tally);
  }
}

void RemoveSectionDirectories(const UninstallRequest& request, const std::vector<LogSection>& sections,
                              size_t chosen, UninstallTally& tally) {
  PathSet ownSet;
  std::vector<std::string> own = EachOnce(RecordValues(sections[chosen], LogTagNewDir), ownSet);
  std::vector<std::string> removed = own;
  for (const std::string& file : RecordValues(sections[chosen], LogTagFileInst)) removed.push_back(file);
  std::vector<std::string> left = LeftAbove(sections, chosen, removed);
  std::vector<std::pair<std::string, int>> dirs;
  for (const std::string& dir : own) dirs.push_back({dir, 1});
  for (const std::string& dir : left)
    if (!HoldsPath(ownSet, dir)) dirs.push_back({dir, 0});
  std::stable_sort(dirs.begin(), dirs.end(),
                   [](const auto& a, const auto& b) { return Depth(a.first) > Depth(b.first); });
  for (const auto& [dir, isOwn] : dirs) RemoveDirectory(request, dir, isOwn, tally);
}
