// Entries of a description that build but would leave a broken
// installation without a word: a path list CONFIG.SYS has no use for, a
// desktop object placed where no folder is.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "builder/installerproject.h"

// Whether variable (in capitals) is a SET path list that OS/2 or its
// common programs read.
bool IsKnownPathList(const std::string& variable);
// The known ones, for messages: "PATH, DPATH, ...".
std::string KnownPathLists();

// "FILE:LINE:COLUMN: KEY: what" for each folder, program or shadow whose
// location is empty, or neither a standard desktop folder's id nor the id
// of a folder or program this description makes.
std::vector<std::string> LocationWarnings(const std::filesystem::path& tomlFile, const InstallerProject& project);
