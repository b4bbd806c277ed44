#include "builder/packagecheck.h"

#include "builder/codepagetext.h"
#include "builder/collect.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "core/os2names.h"
#include "core/os2path.h"
#include "core/systemfiles.h"
#include "platform/codepage.h"

namespace {

// OS/2 file systems keep the case of a name but do not tell names apart by
// it: names are compared in their one spelling, folded as the installer's
// code page folds them (so that "über" and "Über" are one name).
std::string FoldedName(const std::string& name, unsigned codePage) {
  char folded[1024];
  if (CanonicalPath(name.c_str(), codePage, 1, folded, sizeof folded) == PathTooLong) return name;
  return folded;
}

// A destination that is a drive's root puts a member where the system's own
// files may stand, on whichever drive the user picks.
bool IsDriveRoot(const std::string& destination) {
  char canonical[1024];
  return CanonicalPath(destination.c_str(), AsciiCodePage, 0, canonical, sizeof canonical) == PathAbsolute &&
         canonical[3] == 0;
}

// A name OS/2 cannot give the file, or one that would replace a file of the
// system.
void CheckMemberName(const std::string& name, const std::string& destination) {
  if (const char* why = NameFault(name.c_str()))
    throw std::runtime_error("\"" + name + "\" cannot be installed: " + why + "; rename it");
  if (IsDriveRoot(destination) && IsSystemFileBelowRoot(name.c_str()))
    throw std::runtime_error("\"" + name + "\" would replace the system's own " + name + " when installed into " +
                             destination + "; give another destination or leave the file out");
}

std::string UnderDestination(const std::string& destination, const std::string& name) {
  bool separated = !destination.empty() && destination.back() == '\\';
  return destination + (separated ? "" : "\\") + name;
}

// Field `at` of every group of `size` in an object list; the warning's key
// is table[group].field. An optional field (an icon) may be empty.
void CheckObjectFiles(const std::filesystem::path& tomlFile, const InstallerProject& project, const std::string& list,
                      size_t size, size_t at, const std::string& table, const std::string& field, bool optional,
                      const std::set<std::string>& installed, std::vector<std::string>& warnings) {
  std::vector<std::string> values = ListValues(list);
  for (size_t group = 0; group * size + at < values.size(); ++group) {
    const std::string& file = values[group * size + at];
    if ((optional && file.empty()) || installed.count(FoldedName(file, project.codePage))) continue;
    std::string key = table + "[" + std::to_string(group) + "]." + field;
    warnings.push_back(KeyPlace(tomlFile, project, key) + ": \"" + CodePageTextToUtf8(file, project.codePage) +
                       "\" is in no package; the object will point at a file the installer does not install");
  }
}

struct PackageEntry {
  std::string name;  // as the archive names it, components joined by '\\'
  bool directory = false;
  uintmax_t bytes = 0;
};

// Every name below root, walked as the archive will hold it (links to
// directories followed) and in the code page it will be stored in, each
// checked as it comes so that the first fault on the way down is the one
// named. Messages name the files as the host spells them.
std::vector<PackageEntry> SurveyPackage(const std::filesystem::path& root, const std::string& destination,
                                        unsigned codePage) {
  std::vector<PackageEntry> entries;
  std::map<std::string, std::string> byFoldedName;
  bool anyFile = false;
  TreeWalk walk(root);
  for (AceMember member; walk.Next(member);) {
    anyFile = anyFile || !member.directory;
    std::string stored = CodePageMemberName(member.name, codePage, CodePageChosenIn::Description);
    CheckMemberName(member.name, destination);
    auto [seen, added] = byFoldedName.emplace(FoldedName(stored, codePage), member.name);
    if (!added)
      throw std::runtime_error("\"" + seen->second + "\" and \"" + member.name +
                               "\" differ only in letter case, which OS/2 does not tell apart; rename or "
                               "remove one of them");
    std::string path = UnderDestination(destination, stored);
    if (path.size() > LongestOs2Path)
      throw std::runtime_error("\"" + member.name + "\" would be installed as a path of " +
                               std::to_string(path.size()) + " characters; OS/2 paths hold at most " +
                               std::to_string(LongestOs2Path) + ": shorten the destination or the name");
    entries.push_back({stored, member.directory, member.size});
  }
  if (!anyFile) throw std::runtime_error("holds no file; put the package's files in it or remove the package");
  return entries;
}

}  // namespace

PackageSurvey SurveyPackages(const std::filesystem::path& tomlFile, const InstallerProject& project) {
  PackageSurvey survey;
  std::set<std::string> installed;
  for (const PackageSource& source : project.packages) {
    std::vector<PackageEntry> entries;
    try {
      entries = SurveyPackage(source.source, project.fields.destination, project.codePage);
    } catch (const std::runtime_error& e) {
      throw ProjectError(source.where + ": " + e.what());
    }
    for (const PackageEntry& entry : entries) {
      installed.insert(FoldedName(entry.name, project.codePage));
      survey.bytes += entry.bytes;
    }
  }
  const InstallerFields& f = project.fields;
  CheckObjectFiles(tomlFile, project, f.folders, 5, 1, "folder", "icon", true, installed, survey.warnings);
  CheckObjectFiles(tomlFile, project, f.programs, 6, 1, "program", "file", false, installed, survey.warnings);
  CheckObjectFiles(tomlFile, project, f.programs, 6, 2, "program", "icon", true, installed, survey.warnings);
  CheckObjectFiles(tomlFile, project, f.shadows, 3, 1, "shadow", "target", false, installed, survey.warnings);
  return survey;
}

