// The installation worker: the thread that installs the selected packages.
#pragma once

#include <cstddef>

// Thread entry of the worker; the argument is not used.
void InstallWorker(void* unused);

// Writes "Copying Files for NAME i/n, Press Cancel to Abort." into buffer,
// shortening NAME (ending it with "...") when the whole would not fit, so
// that the count and the hint always stand in full.
void FormatCopyingStatus(char* buffer, size_t size, const char* name, int ordinal, int total);
