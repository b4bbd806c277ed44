// The byte search through the program's own file: a sliding window of 512
// bytes whose halves overlap, so a pattern of up to 256 bytes is found
// wherever it starts.
#include <algorithm>
#include <cstring>

#include "core/payload.h"
#include "core/installstate.h"

namespace {

constexpr long WindowSize = 512;
constexpr long HalfWindow = WindowSize / 2;

// With SelfFile's lock held.
int SelfFileEnded(void) { return feof_unlocked(SelfFile) || ferror_unlocked(SelfFile); }

long SearchWindowsLocked(const char* pattern, long start) {
  unsigned char window[WindowSize];
  clearerr_unlocked(SelfFile);
  if (fseek(SelfFile, start, SEEK_SET) != 0) return -1;
  long windowOffset = start;
  // Only the bytes actually read are searched: after a short read the
  // window's tail still holds bytes of an earlier turn.
  long valid = (long)fread_unlocked(window, 1, WindowSize, SelfFile);
  long found = SearchBytes(pattern, window, valid);
  while (found < 0) {
    if (SelfFileEnded()) return -1;
    memmove(window, window + HalfWindow, HalfWindow);
    valid = HalfWindow + (long)fread_unlocked(window + HalfWindow, 1, HalfWindow, SelfFile);
    windowOffset += HalfWindow;
    found = SearchBytes(pattern, window, valid);
  }
  return windowOffset + found;
}

// A pattern the window's half holds is found wherever it starts, so the
// first place the windows find is the first place in the file: pieces of
// 64 KB that overlap by the pattern's length less one find the same place,
// in a few turns instead of one for every 256 bytes of the program's image.
constexpr long PieceSize = 1 << 16;

long SearchPiecesLocked(const char* pattern, long patternLength, long start) {
  // Callers hold SelfFile's lock, so one piece serves them all.
  static unsigned char piece[PieceSize];
  clearerr_unlocked(SelfFile);
  if (fseek(SelfFile, start, SEEK_SET) != 0) return -1;
  long pieceOffset = start;
  long kept = 0;  // the last piece's tail, where a pattern may begin
  for (;;) {
    long got = (long)fread_unlocked(piece + kept, 1, (size_t)(PieceSize - kept), SelfFile);
    long valid = kept + got;
    const void* hit = memmem(piece, (size_t)valid, pattern, (size_t)patternLength);
    if (hit) return pieceOffset + (long)((const unsigned char*)hit - piece);
    if (got == 0 || SelfFileEnded()) return -1;
    kept = std::min(valid, patternLength - 1);
    memmove(piece, piece + valid - kept, (size_t)kept);
    pieceOffset += valid - kept;
  }
}

long SearchSelfLocked(const char* pattern, long start) {
  long patternLength = (long)strlen(pattern);
  if (patternLength == 0 || patternLength > HalfWindow) return SearchWindowsLocked(pattern, start);
  return SearchPiecesLocked(pattern, patternLength, start);
}

}  // namespace

// Every start index in ascending order, the lowest match wins; memchr skips
// to the next place where the pattern's first byte stands, so the executable
// image in front of the payload costs one fast scan instead of a compare at
// every byte.
long SearchBytes(const char* pattern, const unsigned char* buffer, long length) {
  long patternLength = (long)strlen(pattern);
  if (patternLength == 0) return length >= 0 ? 0 : -1;
  long lastStart = length - patternLength;
  for (long i = 0; i <= lastStart; ++i) {
    const void* hit = memchr(buffer + i, (unsigned char)pattern[0], (size_t)(lastStart - i + 1));
    if (!hit) return -1;
    i = (long)((const unsigned char*)hit - buffer);
    if (memcmp(buffer + i, pattern, (size_t)patternLength) == 0) return i;
  }
  return -1;
}

// The stream is locked once for the whole walk, not at each of the
// thousands of reads and end tests a walk through the program's image takes.
long FindInSelfFrom(const char* pattern, long start) {
  flockfile(SelfFile);
  long found = SearchSelfLocked(pattern, start);
  funlockfile(SelfFile);
  return found;
}

long FindInSelf(const char* pattern) { return FindInSelfFrom(pattern, 0); }
