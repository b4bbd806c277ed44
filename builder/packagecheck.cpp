#include "builder/packagecheck.h"

#include <map>
#include <set>
#include <stdexcept>

namespace {

// OS/2 file systems keep the case of a name but do not tell names apart by
// it; ASCII letters are what they fold.
std::string FoldedName(std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == '/') c = '\\';
  }
  return name;
}

std::string UnderDestination(const std::string& destination, const std::string& name) {
  bool separated = !destination.empty() && destination.back() == '\\';
  return destination + (separated ? "" : "\\") + name;
}

// Field `at` of every group of `size` in an object list; the warning's key
// is table[group].field.
void CheckObjectFiles(const std::string& list, size_t size, size_t at, const std::string& table,
                      const std::string& field, const std::set<std::string>& installed,
                      std::vector<std::string>& warnings) {
  std::vector<std::string> values = ListValues(list);
  for (size_t group = 0; group * size + at < values.size(); ++group) {
    const std::string& file = values[group * size + at];
    if (installed.count(FoldedName(file))) continue;
    warnings.push_back(table + "[" + std::to_string(group) + "]." + field + ": \"" + file +
                       "\" is in no package; the object will point at a file the installer does not install");
  }
}

}  // namespace

void CheckPackageMembers(const std::vector<AceMember>& members, const std::string& destination) {
  bool anyFile = false;
  std::map<std::string, std::string> byFoldedName;
  for (const AceMember& member : members) {
    anyFile = anyFile || !member.directory;
    auto [seen, added] = byFoldedName.emplace(FoldedName(member.name), member.name);
    if (!added)
      throw std::runtime_error("\"" + seen->second + "\" and \"" + member.name +
                               "\" differ only in letter case, which OS/2 does not tell apart; rename or "
                               "remove one of them");
    std::string path = UnderDestination(destination, member.name);
    if (path.size() > LongestOs2Path)
      throw std::runtime_error("\"" + member.name + "\" would be installed as a path of " +
                               std::to_string(path.size()) + " characters; OS/2 paths hold at most " +
                               std::to_string(LongestOs2Path) + ": shorten the destination or the name");
  }
  if (!anyFile) throw std::runtime_error("holds no file; put the package's files in it or remove the package");
}

std::vector<std::string> ObjectsWithoutTheirFiles(const InstallerFields& fields,
                                                  const std::vector<std::string>& installedNames) {
  std::set<std::string> installed;
  for (const std::string& name : installedNames) installed.insert(FoldedName(name));
  std::vector<std::string> warnings;
  CheckObjectFiles(fields.programs, 6, 1, "program", "file", installed, warnings);
  CheckObjectFiles(fields.shadows, 3, 1, "shadow", "target", installed, warnings);
  return warnings;
}
