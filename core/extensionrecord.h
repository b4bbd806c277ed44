// The extension record: per-installer data that the settings record has no
// field for. It stands behind the last package's archive and ahead of the
// bound pictures:
//
//   "TARVEN-EXT", the version in decimal, '-', the body's length in
//   decimal, ';', then the body: entries "KEY=VALUE\n", keys of lower-case
//   letters, digits and dots, values without a line feed
//
// A reader passes over keys it does not know, so new data needs a new key,
// not a new version; the version changes only when the layout does. The tag
// is matched by none of the payload's other searches (the settings marker,
// the archive records' tags, the pictures' trailer at the file's end).
#pragma once

#include <cstddef>

#define ExtensionTag "TARVEN-EXT"
#define ExtensionTagLength 10
#define ExtensionVersion 1
#define ExtensionKeySize 32
#define ExtensionValueSize 128
// The payload's checks take 24 entries; three a package leave room.
#define ExtensionMaxEntries 96
// The head ("TARVEN-EXT1-65536;") fits these bytes; the body is at most
// ExtensionBodyLargest bytes.
#define ExtensionHeadReach 40
#define ExtensionBodyLargest 65536

struct ExtensionEntry {
  char key[ExtensionKeySize];
  char value[ExtensionValueSize];
  long valueAt;  // offset of the value's first byte from the record's start (set by the reader)
};

struct ExtensionRecord {
  int version;
  int count;
  ExtensionEntry entries[ExtensionMaxEntries];
};

// Writes the record into buffer; its length, or 0 when it does not fit
// buffer or an entry's key or value is not of the form above.
size_t FormatExtensionRecord(const ExtensionRecord* record, char* buffer, size_t size);

// Reads the record at the start of bytes (length of them available): fills
// record and returns the record's whole length, head included; 0 when bytes
// do not begin with a whole record of a version this reader knows (a later
// version, or a body that runs past length, or an entry not of the form).
size_t ParseExtensionRecord(const char* bytes, size_t length, ExtensionRecord* record);

// The entry's value for key, or nullptr.
const ExtensionEntry* FindExtensionEntry(const ExtensionRecord* record, const char* key);

// Sets key to value, adding the entry when it is not there; 0 when the
// record is full or key or value do not fit.
int SetExtensionEntry(ExtensionRecord* record, const char* key, const char* value);

// Reads the extension record that stands at offset at of the program's own
// file, if one does: fills record and returns its end, or at when no record
// stands there. *damaged is 1 when the tag stands there but no whole record
// of a known version follows it.
long ReadExtensionInSelf(long at, ExtensionRecord* record, int* damaged);
