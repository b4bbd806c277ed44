#include "core/boundpictures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>


namespace {

// One bound bitmap and one bound pointer at most: the splash and the icon.
BITMAPRES BoundBitmap;
POINTERRES BoundPointer;
const BITMAPRES* BitmapTable[8];
const POINTERRES* PointerTable[8];
RESOURCES Bound;
unsigned char* BoundBytes;

// The entries' length that the trailer at the end of a file of size bytes
// gives, or -1 when no trailer stands there or its length does not fit.
long TrailerEntriesLength(FILE* file, long size) {
  const long trailer = BoundPicturesLengthDigits + BoundPicturesTagLength;
  char tail[BoundPicturesLengthDigits + BoundPicturesTagLength + 1] = {0};
  if (size < trailer || fseek(file, size - trailer, SEEK_SET) != 0 || fread(tail, 1, trailer, file) != (size_t)trailer ||
      memcmp(tail + BoundPicturesLengthDigits, BoundPicturesTag, BoundPicturesTagLength) != 0)
    return -1;
  tail[BoundPicturesLengthDigits] = 0;
  char* end = nullptr;
  long length = strtol(tail, &end, 10);
  bool whole = end == tail + BoundPicturesLengthDigits && length > 0 && length <= size - trailer;
  return whole ? length : -1;
}

long FileSize(FILE* file) { return fseek(file, 0, SEEK_END) == 0 ? ftell(file) : -1; }

// The entries' bytes, or nullptr; *length is their count.
unsigned char* ReadEntries(FILE* file, long* length) {
  const long trailer = BoundPicturesLengthDigits + BoundPicturesTagLength;
  long size = FileSize(file);
  *length = TrailerEntriesLength(file, size);
  if (*length < 0 || fseek(file, size - trailer - *length, SEEK_SET) != 0) return nullptr;
  unsigned char* bytes = (unsigned char*)malloc((size_t)*length);
  if (bytes && fread(bytes, 1, (size_t)*length, file) != (size_t)*length) {
    free(bytes);
    bytes = nullptr;
  }
  return bytes;
}

// Reads "B262 525 127;" at bytes[*at]; 0 when it is not such a head.
int ReadEntryHead(const unsigned char* bytes, long length, long* at, char* kind, ULONG numbers[3]) {
  if (*at >= length) return 0;
  *kind = (char)bytes[(*at)++];
  for (int k = 0; k < 3; ++k) {
    unsigned long value = 0;
    int digits = 0;
    // Six digits at most keep value under 1000000; a seventh digit then fails as a wrong
    // separator.
    while (*at < length && bytes[*at] >= '0' && bytes[*at] <= '9' && digits < 6)
      value = value * 10 + (ULONG)(bytes[(*at)++] - '0'), ++digits;
    char separator = k < 2 ? ' ' : ';';
    if (!digits || *at >= length || bytes[(*at)++] != (unsigned char)separator) return 0;
    numbers[k] = (ULONG)value;
  }
  return *kind == 'B' || *kind == 'P';
}

// Fills the bound bitmap or pointer from every entry; 0 when one does not
// add up.
int ParseEntries(const unsigned char* bytes, long length) {
  long at = 0;
  while (at < length) {
    char kind;
    ULONG n[3];
    if (!ReadEntryHead(bytes, length, &at, &kind, n)) return 0;
    ULONG cx = n[1], cy = n[2];
    if (!cx || !cy || cx > BoundPictureLargest || cy > BoundPictureLargest) return 0;
    // A 525 by 127 picture needs 66675 + 768 = 67443 bytes behind its head. Checking this first
    // keeps both pointers and the new offset within the block.
    if ((unsigned long long)cx * cy + BoundPicturePalette > (unsigned long long)(length - at)) return 0;
    const BYTE* palette = bytes + at;
    const BYTE* pixels = palette + BoundPicturePalette;
    at += BoundPicturePalette + (long)(cx * cy);
    // A later entry of the same kind overwrites the earlier one, whatever its id.
    if (kind == 'B') BoundBitmap = BITMAPRES{n[0], cx, cy, 8, palette, pixels};
    else BoundPointer = POINTERRES{n[0], cx, cy, palette, pixels};
  }
  return 1;
}

// The built-in table with the entry of the same id replaced, or the bound
// one added.
template <typename Resource>
ULONG Replaced(const Resource* const* builtIn, ULONG count, const Resource* bound, const Resource** table) {
  ULONG n = 0;
  int placed = 0;
  // Stopping at seven leaves the last of the table's eight slots free for a bound picture that
  // replaces none.
  for (ULONG i = 0; i < count && n < 7; ++i) {
    int same = bound && builtIn[i]->id == bound->id;
    table[n++] = same ? bound : builtIn[i];
    placed |= same;
  }
  if (bound && !placed) table[n++] = bound;
  return n;
}

}  // namespace

const RESOURCES* ResourcesWithBoundPictures(const RESOURCES* builtIn, FILE* file) {
  long length = 0;
  free(BoundBytes);
  // Cleared records have null pixels, which later tells that no entry of that kind was bound.
  BoundBitmap = BITMAPRES{};
  BoundPointer = POINTERRES{};
  BoundBytes = file ? ReadEntries(file, &length) : nullptr;
  if (!BoundBytes) return builtIn;
  if (!ParseEntries(BoundBytes, length)) {
    free(BoundBytes);
    BoundBytes = nullptr;
    return builtIn;
  }
  // The copy keeps every other resource as built in; just the bitmap and pointer tables are
  // swapped.
  Bound = *builtIn;
  Bound.bitmaps = BitmapTable;
  Bound.bitmapCount = Replaced(builtIn->bitmaps, builtIn->bitmapCount, BoundBitmap.pixels ? &BoundBitmap : nullptr,
                               BitmapTable);
  Bound.pointers = PointerTable;
  Bound.pointerCount = Replaced(builtIn->pointers, builtIn->pointerCount,
                                BoundPointer.pixels ? &BoundPointer : nullptr, PointerTable);
  return &Bound;
}

long BoundPicturesStart(FILE* file) {
  long size = FileSize(file);
  long length = size < 0 ? -1 : TrailerEntriesLength(file, size);
  return length < 0 ? size : size - BoundPicturesLengthDigits - BoundPicturesTagLength - length;
}
