// The archive window: the extraction engine's view of the current package's
// archive, a stretch of the program's own file from ArchiveStart for
// ArchiveSize bytes. The engine calls these where it would open, close, seek
// in and read an archive file of its own.
#pragma once

#include <cstddef>
#include <cstdint>

int ArchiveOpen(const char* name, int mode);          // rewinds; returns 0
int ArchiveClose(int handle);                          // rewinds; returns 0
int ArchiveSeek(int32_t offset, int origin);           // origin 0 or 1; returns 0
size_t ArchiveRead(void* buffer, size_t count);        // never past the archive's end
long ArchiveTell(void);                                // from the start, as ArchiveSeek's origin 0
