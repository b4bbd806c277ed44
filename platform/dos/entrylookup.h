// Finding a directory entry the way OS/2 file systems do: names compare
// without regard to letter case, and keep the case they were made with.
#pragma once

#include <string>
#include <sys/stat.h>

namespace emu {

// ASCII letters only: OS/2 folds the rest by code page, which the emulated
// system does not carry.
bool SameNameIgnoringCase(const std::string& a, const std::string& b);

// The name under which hostDir holds an entry that matches name (ignoring
// case), or "" when there is none. An exact match wins; among several
// case-variants the smallest name is taken, so the choice is stable. info
// receives the entry's own status (lstat: a link is reported as a link).
std::string FindEntryName(const std::string& hostDir, const std::string& name, struct stat& info);
std::string FindEntryName(const std::string& hostDir, const std::string& name);

}  // namespace emu
