// What the builder checks of the packages' files before anything is
// compressed, beyond what the archive can carry: faults that would make the
// installer fail on the user's machine, and desktop objects that point at
// files no package installs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "builder/installerproject.h"

// OS/2 paths hold at most this many characters before their terminator.
inline constexpr size_t LongestOs2Path = 259;

struct PackageSurvey {
  std::vector<std::string> warnings;  // "file: key: what", for faults the installer survives
  uint64_t bytes = 0;                 // of all the packages' files
};

// Walks every package's source by name only. Throws ProjectError saying
// what is wrong and how to mend it when a package holds no file, when two
// of its names differ only in letter case, or when a member under the
// destination makes a path longer than OS/2 can create. A program object
// or shadow whose file no package installs is a warning, and so is an icon
// file of a folder or program that no package installs.
PackageSurvey SurveyPackages(const std::filesystem::path& tomlFile, const InstallerProject& project);
