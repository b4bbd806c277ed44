#include "builder/packagecheck.h"

#include <algorithm>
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
// is table[group].field. An optional field (an icon) may be empty.
void CheckObjectFiles(const std::string& list, size_t size, size_t at, const std::string& table,
                      const std::string& field, bool optional, const std::set<std::string>& installed,
                      std::vector<std::string>& warnings) {
  std::vector<std::string> values = ListValues(list);
  for (size_t group = 0; group * size + at < values.size(); ++group) {
    const std::string& file = values[group * size + at];
    if ((optional && file.empty()) || installed.count(FoldedName(file))) continue;
    warnings.push_back(table + "[" + std::to_string(group) + "]." + field + ": \"" + file +
                       "\" is in no package; the object will point at a file the installer does not install");
  }
}

struct PackageEntry {
  std::string name;  // as the archive names it, components joined by '\\'
  bool directory = false;
  uintmax_t bytes = 0;
};

// Every name below root, sorted; what cannot be looked at is left to the
// collection that follows, which says so.
std::vector<PackageEntry> ListPackage(const std::filesystem::path& root) {
  std::vector<PackageEntry> entries;
  std::error_code error;
  for (std::filesystem::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    PackageEntry entry;
    for (const auto& part : it->path().lexically_relative(root)) {
      if (!entry.name.empty()) entry.name += '\\';
      entry.name += part.string();
    }
    entry.directory = it->is_directory(error);
    if (!entry.directory && it->is_regular_file(error)) entry.bytes = it->file_size(error);
    entries.push_back(std::move(entry));
  }
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  return entries;
}

void CheckPackage(const std::vector<PackageEntry>& entries, const std::string& destination) {
  bool anyFile = false;
  std::map<std::string, std::string> byFoldedName;
  for (const PackageEntry& entry : entries) {
    anyFile = anyFile || !entry.directory;
    auto [seen, added] = byFoldedName.emplace(FoldedName(entry.name), entry.name);
    if (!added)
      throw std::runtime_error("\"" + seen->second + "\" and \"" + entry.name +
                               "\" differ only in letter case, which OS/2 does not tell apart; rename or "
                               "remove one of them");
    std::string path = UnderDestination(destination, entry.name);
    if (path.size() > LongestOs2Path)
      throw std::runtime_error("\"" + entry.name + "\" would be installed as a path of " +
                               std::to_string(path.size()) + " characters; OS/2 paths hold at most " +
                               std::to_string(LongestOs2Path) + ": shorten the destination or the name");
  }
  if (!anyFile) throw std::runtime_error("holds no file; put the package's files in it or remove the package");
}

}  // namespace

PackageSurvey SurveyPackages(const std::filesystem::path& tomlFile, const InstallerProject& project) {
  PackageSurvey survey;
  std::set<std::string> installed;
  for (const PackageSource& source : project.packages) {
    std::vector<PackageEntry> entries = ListPackage(source.source);
    try {
      CheckPackage(entries, project.fields.destination);
    } catch (const std::runtime_error& e) {
      throw ProjectError(tomlFile.string() + ": " + source.key + ".source: " + e.what());
    }
    for (const PackageEntry& entry : entries) {
      installed.insert(FoldedName(entry.name));
      survey.bytes += entry.bytes;
    }
  }
  const InstallerFields& f = project.fields;
  CheckObjectFiles(f.folders, 5, 1, "folder", "icon", true, installed, survey.warnings);
  CheckObjectFiles(f.programs, 6, 1, "program", "file", false, installed, survey.warnings);
  CheckObjectFiles(f.programs, 6, 2, "program", "icon", true, installed, survey.warnings);
  CheckObjectFiles(f.shadows, 3, 1, "shadow", "target", false, installed, survey.warnings);
  for (std::string& warning : survey.warnings) warning = tomlFile.string() + ": " + warning;
  return survey;
}

