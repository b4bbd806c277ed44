// The installer's look at its own file before the first file is written:
// the chain of records whole up to the file's end, and the check values of
// the extension record, where the file has one.
#pragma once

#include <cstddef>

// 1 when the file is whole as far as it can tell. 0 when it is not, with the
// damaged part named in part ("settings", "package 2", "pictures",
// "extension record", "cut short", "bytes behind its end").
int InstallerFileIsWhole(char* part, size_t size);
