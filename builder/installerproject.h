// An installer's description in TOML: the product's texts, its packages and
// what the installer sets up afterwards. Every value is checked against what
// the settings record can carry before anything is built.
#pragma once

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "builder/installer.h"

struct PackageSource {
  std::string name;
  std::filesystem::path source;  // a directory; its contents are the package
  std::string key;               // "package[k]", for messages
  std::string where;             // "FILE:LINE:COLUMN: package[k].source", for messages
  bool selected = false;         // its line opens marked
  bool required = false;         // always installed; its line cannot be unmarked
};

struct InstallerProject {
  // The texts and the members' names are in this OS/2 code page.
  unsigned codePage = 850;
  InstallerFields fields;
  std::vector<PackageSource> packages;
  // The distributor's splash picture and wizard icon (PNG or BMP); empty
  // for the installer's own. The splash's size is then the picture's.
  std::filesystem::path splashImage;
  std::filesystem::path iconImage;
  // "FILE:LINE:COLUMN" of each text value read, by its key
  // ("program[0].file", "splash.image").
  std::map<std::string, std::string> places;
  // What builds but is likely a mistake, "FILE:LINE:COLUMN: KEY: what".
  std::vector<std::string> warnings;
};

// "FILE:LINE:COLUMN: KEY" for messages about key's value (or, where it
// was not given, its entry's place); "FILE: KEY" where there is neither.
std::string KeyPlace(const std::filesystem::path& tomlFile, const InstallerProject& project, const std::string& key);

// A fault in the description: the message names the file, the line and
// column, the key and why.
struct ProjectError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

InstallerProject ReadInstallerProject(const std::filesystem::path& tomlFile);
