#include "system/pathset.h"

#include <cstring>

#include "system/logsections.h"

int SamePath(const std::string& a, const std::string& b) {
  // A NUL inside a record ends the name the system would take.
  std::string x = FoldedPathKey(a), y = FoldedPathKey(b);
  if (x.empty() || y.empty()) return std::strcmp(a.c_str(), b.c_str()) == 0;
  return x == y;
}

int AddPath(PathSet& set, const std::string& path) {
  std::string key = FoldedPathKey(path);
  if (!key.empty()) return set.keys.insert(key).second ? 1 : 0;
  if (HoldsPath(set, path)) return 0;
  set.unspelt.push_back(path);
  return 1;
}

// A path with a key and one without are never the same file (SamePath).
int HoldsPath(const PathSet& set, const std::string& path) {
  std::string key = FoldedPathKey(path);
  if (!key.empty()) return set.keys.count(key) != 0;
  for (const std::string& known : set.unspelt)
    if (SamePath(known, path)) return 1;
  return 0;
}

PathSet DirectoriesAbove(const std::vector<std::string>& paths) {
  PathSet above;
  for (const std::string& path : paths) {
    std::string key = FoldedPathKey(path);
    const std::string& spelt = key.empty() ? path : key;
    for (size_t slash = spelt.find('\\'); slash != std::string::npos; slash = spelt.find('\\', slash + 1))
      if (slash > 0 && spelt[slash - 1] != ':') AddPath(above, spelt.substr(0, slash));
  }
  return above;
}
