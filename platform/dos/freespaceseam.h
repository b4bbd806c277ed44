// For tests: a drive whose free space is what TARVEN_FREE_SPACE=LETTER:BYTES
// says rather than what its host file system has (a small drive without a
// small file system).
#pragma once

#include <cstdint>

// The free bytes the setting gives for drive (1 = A:), or -1 when it names
// another drive or does not parse.
int64_t FreeSpaceSeam(int drive);
