// The payload behind the program's image: the settings record and one
// archive record per package.
#pragma once

#include <cstddef>
#include <cstdint>

// The lowest index in buffer at which pattern's bytes begin, or -1.
long SearchBytes(const char* pattern, const unsigned char* buffer, long length);

// The offset in the program's file of the pattern's first occurrence at or
// behind start, or -1. Moves SelfFile. FindInSelf searches from the file's
// start.
long FindInSelfFrom(const char* pattern, long start);
long FindInSelf(const char* pattern);

// Fills InstallSettings from the settings record. Returns 1 when the record
// was read whole, 0 when its ';' is not within reach or its
// DefaultInstallPath does not fit InstallPath. A file without the settings
// marker ends the process (exit code 2) after its message.
int LoadSettings(void);

// Finds package's archive record and sets ArchiveStart, ArchiveSize,
// ArchiveFileCount and FilesDone = 0, leaving SelfFile at ArchiveStart.
// Returns 1 when the record was found, 0 when it was not: then the archive
// is empty (ArchiveSize 0) and must not be extracted.
int LocateArchive(int package);

// A number field of a record: blanks and tabs skipped, an optional sign,
// decimal digits up to the first other character; no digits give 0. Values
// beyond 32 bits are held at the nearest limit.
int32_t ParseRecordNumber(const char* text);

// The settings marker, assembled at run time so that the program's image
// never holds it as a plain byte run.
const char* SettingsMarker(void);

// The markers are kept with each byte XORed with MarkerKey, scrambled while
// the program is compiled; unscrambling writes length bytes and a
// terminating zero into marker.
#define MarkerKey 0x5A
template <size_t N>
struct ScrambledMarker {
  unsigned char bytes[N - 1];
  consteval ScrambledMarker(const char (&text)[N]) : bytes{} {
    for (size_t i = 0; i + 1 < N; ++i) bytes[i] = (unsigned char)(text[i] ^ MarkerKey);
  }
};
void UnscrambleMarker(const unsigned char* scrambled, int length, char* marker);
#define SettingsMarkerLength 13

// Offset in the program's file of the byte behind the settings record's ';'
// (where package 0's archive record begins); -1 until LoadSettings read it.
extern long SettingsEnd;
// Offset of the settings marker, where the payload begins; -1 until
// LoadSettings read the record.
extern long SettingsStart;

// The chain of archive records from the settings record: package k's
// record stands where package k - 1's archive ends (package 0's at
// SettingsEnd). Fills ends[k] with the offset behind package k's archive
// for as long as the chain goes on, at most max; the number filled.
int ArchiveChainEnds(long* ends, int max);
