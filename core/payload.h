// The payload behind the program's image: the settings record and one
// archive record per package.
#pragma once

#include <cstddef>
#include <cstdint>

long SearchBytes(const char* pattern, const unsigned char* buffer, long length);
long FindInSelf(const char* pattern);
int LoadSettings(void);
int LocateArchive(int package);
