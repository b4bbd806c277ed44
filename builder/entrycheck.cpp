#include "builder/entrycheck.h"

#include "platform/codepage.h"

#include <cctype>
#include <set>

namespace {

const char* const PathLists[] = {"PATH",     "DPATH",   "HELP",    "BOOKSHELF", "GLOSSARY", "INCLUDE",
                                 "LIB",      "CLASSPATH", "NLSPATH", "LOCPATH",  "ULSPATH",  "EPMPATH",
                                 "SMINCLUDE", "IPFC",    "SOMIR"};

// The folders every OS/2 desktop has, by their object ids.
const char* const DesktopFolders[] = {"<WP_DESKTOP>", "<WP_OS2SYS>",  "<WP_CONFIG>",  "<WP_PROMPTS>",
                                      "<WP_START>",   "<WP_INFO>",    "<WP_GAMES>",   "<WP_TOOLS>",
                                      "<WP_DRIVES>",  "<WP_TEMPS>",   "<WP_NOWHERE>", "<WP_ASSISTANCE>",
                                      "<WP_PROGRAMSFOLDER>", "<WP_CONNECTIONSFOLDER>"};

std::string Upper(const std::string& text) { return CodePageCapitals(text, NoCodePage); }

}  // namespace

bool IsKnownPathList(const std::string& variable) {
  for (const char* known : PathLists)
    if (variable == known) return true;
  return false;
}

std::string KnownPathLists() {
  std::string list = "LIBPATH";
  for (const char* known : PathLists) list += std::string(", ") + known;
  return list;
}

std::vector<std::string> LocationWarnings(const std::filesystem::path& tomlFile, const InstallerProject& project) {
  struct ObjectList {
    const char* table;
    const std::string& list;
    size_t size, location;  // fields per entry; the location's field
  };
  const InstallerFields& f = project.fields;
  const ObjectList lists[] = {{"folder", f.folders, 5, 2}, {"program", f.programs, 6, 3}, {"shadow", f.shadows, 3, 2}};
  // Objects are placed in folders only: the desktop's and the ones made here.
  std::set<std::string> ids;
  for (const char* id : DesktopFolders) ids.insert(id);
  std::vector<std::string> folders = ListValues(f.folders);
  for (size_t at = 3; at < folders.size(); at += 5)
    if (!folders[at].empty()) ids.insert(Upper(folders[at]));
  std::vector<std::string> warnings;
  for (const ObjectList& l : lists) {
    std::vector<std::string> values = ListValues(l.list);
    for (size_t group = 0; group * l.size + l.location < values.size(); ++group) {
      const std::string& location = values[group * l.size + l.location];
      if (ids.count(Upper(location))) continue;
      std::string key = std::string(l.table) + "[" + std::to_string(group) + "].location";
      warnings.push_back(KeyPlace(tomlFile, project, key) +
                         (location.empty() ? ": is not given"
                                           : ": \"" + location + "\" is neither a standard desktop folder's id nor "
                                                                 "the id of a folder this description makes") +
                         "; the installer would make no object, so give one such as location = \"<WP_DESKTOP>\"");
    }
  }
  return warnings;
}
