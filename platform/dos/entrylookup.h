// Finding a directory entry the way OS/2 file systems do: names compare
// without regard to letter case, and keep the case they were made with.
#pragma once

#include <string>
#include <sys/stat.h>

namespace emu {

// The code page names are folded by: the system's, set whenever it is
// read (NoCodePage folds the ASCII letters only).
void SetNameCodePage(unsigned codePage);

// Two OS/2 names (bytes in the code page) alike but for letter case, as
// OS/2 folds them in the code page.
bool SameNameIgnoringCase(const std::string& a, const std::string& b);

// The same for host names, which are UTF-8 under a code page: each
// character is folded as its OS/2 byte is.
bool SameHostNameIgnoringCase(const std::string& a, const std::string& b);

// A hash of a host name that is alike for names SameHostNameIgnoringCase
// holds alike.
size_t FoldedHostNameHash(const std::string& name);

// The name under which hostDir holds an entry that matches name (ignoring
// case), or "" when there is none. An exact match wins; among several
// case-variants the smallest name is taken, so the choice is stable. info
// receives the entry's own status (lstat: a link is reported as a link).
std::string FindEntryName(const std::string& hostDir, const std::string& name, struct stat& info);
std::string FindEntryName(const std::string& hostDir, const std::string& name);

}  // namespace emu
