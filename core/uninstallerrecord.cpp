// The uninstaller's record, read from the end of a file and written there.
#include "core/uninstallerrecord.h"

#include <cstring>

#include "core/payload.h"

#ifndef TARVEN_VERSION
#error "the program's version comes from the build"
#endif

namespace {

// Room for the marker, the longest version and the ';' behind them.
constexpr long TailSize = UninstallerMarkerLength + UninstallerVersionSize + 1;

}  // namespace

// Each call fills the same static buffer again and returns it, so the caller must not free it.
const char* UninstallerMarker(void) {
  static constexpr ScrambledMarker Scrambled("TARVEN-UNINST");
  static char marker[UninstallerMarkerLength + 1];
  UnscrambleMarker(Scrambled.bytes, UninstallerMarkerLength, marker);
  return marker;
}

const char* ProgramVersion(void) { return TARVEN_VERSION; }

int ReadUninstallerRecord(FILE* file, char* version, size_t size) {
  if (!file || size == 0 || fseek(file, 0, SEEK_END) != 0) return 0;
  long length = ftell(file);
  if (length <= 0) return 0;
  // TailSize is 13 + 32 + 1 = 46 bytes; a shorter file is read whole.
  long tail = length < TailSize ? length : TailSize;
  unsigned char bytes[TailSize];
  if (fseek(file, length - tail, SEEK_SET) != 0 || (long)fread(bytes, 1, tail, file) != tail) return 0;
  if (bytes[tail - 1] != ';') return 0;
  long at = SearchBytes(UninstallerMarker(), bytes, tail);
  if (at < 0) return 0;
  long start = at + UninstallerMarkerLength;
  // The last byte is ';', which the marker lacks, so start is at most tail - 1 and the difference
  // cannot be negative. In a 46-byte tail ending in version "1.10", the marker is at 28, start is
  // 41 and the length is 45 - 41 = 4.
  size_t versionLength = (size_t)(tail - 1 - start);
  if (versionLength == 0 || versionLength >= size) return 0;
  memcpy(version, bytes + start, versionLength);
  version[versionLength] = '\0';
  return 1;
}

// Writes at the stream's current position, so the caller must already stand at the file's end.
int WriteUninstallerRecord(FILE* file) {
  return fprintf(file, "%s%s;", UninstallerMarker(), ProgramVersion()) > 0;
}
