// The archive records: "TARVEN-ACE", the package index, the member count,
// '-', the archive's length and ';', with the archive right behind. The
// records stand in a chain behind the settings record, each archive's length
// leading to the next record.
#include <cstring>

#include "core/payload.h"
#include "core/installstate.h"

namespace {

constexpr long RecordReach = 100;  // the record behind its tag fits these bytes
constexpr int TagSize = 24;  // "TARVEN-ACE" and any int index

struct ArchiveRecord {
  int32_t fileCount;
  int32_t size;
  long start;  // offset of the archive's first byte in the program's file
};

int FormatTag(char* tag, int package) {
  return snprintf(tag, TagSize, "TARVEN-ACE%d", package);
}

// Reads the count and the length behind the tag; 1 when the ';' that ends
// the record stands within reach.
int ParseRecordFields(const char* fields, long length, ArchiveRecord* record) {
  char text[RecordReach + 1];
  long fieldStart = 0;
  int field = 0;
  record->size = 0;
  for (long i = 0; i < length; ++i) {
    if (fields[i] != '-' && fields[i] != ';') continue;
    snprintf(text, sizeof text, "%.*s", (int)(i - fieldStart), fields + fieldStart);
    if (field == 0) record->fileCount = ParseRecordNumber(text);
    if (field == 1) record->size = ParseRecordNumber(text);
    if (fields[i] == ';') {
      record->start = i + 1;
      return 1;
    }
    ++field;
    fieldStart = i + 1;
  }
  return 0;
}

// The record of package at offset at, when one stands there.
int ReadRecordAt(long at, int package, ArchiveRecord* record) {
  char tag[TagSize];
  long tagLength = FormatTag(tag, package);
  char bytes[TagSize + RecordReach];
  if (fseek(SelfFile, at, SEEK_SET) != 0) return 0;
  long length = (long)fread(bytes, 1, (size_t)(tagLength + RecordReach), SelfFile);
  if (length < tagLength || memcmp(bytes, tag, (size_t)tagLength) != 0) return 0;
  if (!ParseRecordFields(bytes + tagLength, length - tagLength, record)) return 0;
  record->start += at + tagLength;
  return 1;
}

// Follows the chain from package 0's record, which stands right behind the
// settings record. Unlike a search for the tag, the walk cannot take
// package 1's record with a count beginning with 2 for package 12's.
int WalkToRecord(int package, ArchiveRecord* record) {
  if (SettingsEnd < 0) return 0;
  long at = SettingsEnd;
  for (int k = 0; k <= package; ++k) {
    if (!ReadRecordAt(at, k, record)) return 0;
    at = record->start + record->size;
  }
  return 1;
}

// For a chain that is broken: the first occurrence of the tag behind the
// settings record that reads as a whole record.
int SearchForRecord(int package, ArchiveRecord* record) {
  char tag[TagSize];
  FormatTag(tag, package);
  long from = SettingsEnd > 0 ? SettingsEnd : 0;
  for (long at = FindInSelfFrom(tag, from); at >= 0; at = FindInSelfFrom(tag, at + 1))
    if (ReadRecordAt(at, package, record)) return 1;
  return 0;
}

}  // namespace

int ArchiveChainEnds(long* ends, int max) {
  if (SettingsEnd < 0) return 0;
  ArchiveRecord record{};
  long at = SettingsEnd;
  int count = 0;
  while (count < max && record.size >= 0 && ReadRecordAt(at, count, &record)) {
    at = record.start + record.size;
    ends[count++] = at;
  }
  return count;
}

int LocateArchive(int package) {
  ArchiveRecord record{};
  FilesDone = 0;
  int found = package >= 0 && (WalkToRecord(package, &record) || SearchForRecord(package, &record));
  if (!found) record = ArchiveRecord{};
  ArchiveFileCount = record.fileCount;
  ArchiveSize = found ? record.size : 0;
  ArchiveStart = (int32_t)record.start;
  fseek(SelfFile, ArchiveStart, SEEK_SET);
  return found;
}
