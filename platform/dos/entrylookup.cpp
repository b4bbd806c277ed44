/*
 * Looks up the name exactly as given first and scans the directory only when that lstat fails, so
 * an exact hit needs no scan.
 */
#include "platform/dos/entrylookup.h"

#include <dirent.h>
#include <sys/stat.h>

namespace emu {

namespace {

char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

std::string FindEntryName(const std::string& hostDir, const std::string& name) {
  struct stat info;
  return FindEntryName(hostDir, name, info);
}

std::string FindEntryName(const std::string& hostDir, const std::string& name, struct stat& info) {
  if (lstat((hostDir + "/" + name).c_str(), &info) == 0) return name;
  DIR* dir = opendir(hostDir.c_str());
  if (!dir) return "";
  std::string best;
  while (const dirent* entry = readdir(dir)) {
    std::string candidate = entry->d_name;
    // readdir promises no order: with "Readme" and "README" on disk, "readme" gives "README"
    // whichever is read first.
    if (SameNameIgnoringCase(candidate, name) && (best.empty() || candidate < best)) best = candidate;
  }
  closedir(dir);
  // The lstat of the given name failed, so info is filled here under the name found. An entry that
  // vanished since the scan counts as not found.
  if (!best.empty() && lstat((hostDir + "/" + best).c_str(), &info) != 0) return "";
  return best;
}

}  // namespace emu
