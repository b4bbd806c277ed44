// What the builder checks of the members it collected, beyond what the
// archive can carry: faults that would make the installer fail on the
// user's machine, and references of desktop objects to files no package
// installs.
#pragma once

#include <string>
#include <vector>

#include "builder/acewriter.h"
#include "builder/installer.h"

// OS/2 paths hold at most this many characters before their terminator.
inline constexpr size_t LongestOs2Path = 259;

// Throws std::runtime_error saying what is wrong and how to mend it when
// the package holds no file, when two of its names differ only in letter
// case, or when a member under the destination makes a path longer than
// OS/2 can create.
void CheckPackageMembers(const std::vector<AceMember>& members, const std::string& destination);

// One text per program object or shadow whose file is not among the names
// the packages install, each beginning with its key (program[k].file,
// shadow[k].target).
std::vector<std::string> ObjectsWithoutTheirFiles(const InstallerFields& fields,
                                                  const std::vector<std::string>& installedNames);
