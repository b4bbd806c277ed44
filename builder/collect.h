// Archive members from files and directories of the host.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "builder/acewriter.h"

// Every directory and file below root, with names relative to root, in
// sorted order, each directory before what it holds, with times no later
// than LatestMemberTime. Throws
// std::runtime_error naming the path when one cannot be read or its name
// cannot stand in an archive for the installer.
std::vector<AceMember> CollectTree(const std::filesystem::path& root);

// A file, or a directory with everything below it, named as the path is
// given (leading "/" and "./" dropped, "/" turned into "\"); ".." refused.
std::vector<AceMember> CollectPath(const std::filesystem::path& path);

// The latest DOS date and time a member may carry: SOURCE_DATE_EPOCH (a
// count of seconds since 1970) when it is set, so that a build from the
// same files gives the same bytes whenever they were touched last; else no
// limit.
uint32_t LatestMemberTime(void);

// The host's modification time as a DOS date and time (local time; the
// DOS range is 1980 to 2107, times outside it are held at its ends).
uint32_t DosTimeOf(std::filesystem::file_time_type time);
