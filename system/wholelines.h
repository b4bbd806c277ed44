// Reading a text file line by line, each line whole.
#pragma once

#include <string>
#include <vector>

// Reads the file at path (an OS/2 path) into lines, one entry per line with
// its line ending as it stands (the last one may have none). Lines are kept
// whole, however long: a long line cut into pieces could be taken apart by
// an edit of its first piece, or read as a record of its own. 1 on success;
// 0 with errno set and lines empty when the file cannot be opened or read.
int ReadWholeLines(const char* path, std::vector<std::string>& lines);
