/*
 * Maps the engine's offsets onto SelfFile by adding ArchiveStart; the cursor is the stream's own
 * position, so other code that moves SelfFile moves the engine's place too.
 */
#include "core/archivewindow.h"

#include "core/installstate.h"
#include "platform/runtime.h"

int ArchiveOpen(const char*, int) {
  fseek(SelfFile, ArchiveStart, SEEK_SET);
  return 0;
}

int ArchiveClose(int) {
  fseek(SelfFile, ArchiveStart, SEEK_SET);
  return 0;
}

int ArchiveSeek(int32_t offset, int origin) {
  if (origin == 0)
    fseek(SelfFile, (long)ArchiveStart + offset, SEEK_SET);
  else if (origin == 1)
    RtSkipAhead(SelfFile, offset);
  return 0;
}

long ArchiveTell(void) { return ftell(SelfFile) - ArchiveStart; }

size_t ArchiveRead(void* buffer, size_t count) {
  // With ArchiveSize 100 and the cursor at 90, a request for 20 is cut to 10.
  long used = ArchiveTell();
  long remaining = (long)ArchiveSize - used;
  size_t n = count;
  if (remaining <= 0)
    n = 0;
  else if ((long)count > remaining)
    n = (size_t)remaining;
  if (n == 0) return 0;
  return fread(buffer, 1, n, SelfFile);
}
