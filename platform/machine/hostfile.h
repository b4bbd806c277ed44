// Whole host files and their lines, read without the C++ streams: the
// installer stub carries the C++ run-time linked in, and the streams would
// bring the whole locale machinery with them.
#pragma once

#include <cstddef>
#include <string>

namespace emu {

// The file's bytes into bytes. 1 on success; 0 with errno set when it
// cannot be opened or read.
int ReadHostFile(const std::string& path, std::string& bytes);

// The next piece of text from *at up to separator (which is dropped), as
// std::getline gives it: 0 once *at has reached the end.
int NextLine(const std::string& text, size_t* at, std::string& line, char separator = '\n');

}  // namespace emu
