// The installer's texts and names in its code page: the description and
// the host's files are UTF-8, an OS/2 installer reads single bytes.
#pragma once

#include <string>

// utf8 in codePage. Throws std::invalid_argument naming the first
// character the page lacks and the known pages that have it.
std::string CodePageText(const std::string& utf8, unsigned codePage);

// A member's host name (UTF-8) as the archive stores it in codePage.
// Throws std::runtime_error naming the file and the character it lacks.
std::string MemberNameInCodePage(const std::string& hostName, unsigned codePage);
