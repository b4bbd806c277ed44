// The installer's texts and names in its code page: the description and
// the host's files are UTF-8, an OS/2 installer reads single bytes.
#pragma once

#include <string>

// Where the user names the code page, for the hint at another one that
// has a character.
enum class CodePageChosenIn { Description, CommandLine };

// utf8 in codePage. Throws std::invalid_argument naming the first
// character the page lacks and the known pages that have it.
std::string CodePageText(const std::string& utf8, unsigned codePage,
                         CodePageChosenIn chosenIn = CodePageChosenIn::Description);

// A member's name (UTF-8, as the host spells it) in codePage. Throws
// std::runtime_error naming the member and the first character the page
// lacks.
std::string CodePageMemberName(const std::string& name, unsigned codePage, CodePageChosenIn chosenIn);
