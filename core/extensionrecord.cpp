/*
 * Turns an ExtensionRecord into bytes and back. Writing, reading and setting share one pair of key
 * and value checks, so an entry that could be set is not refused for its form when written.
 * Parsing matches the tag, reads the version and the body's length, then takes entries until the
 * body is used up. Lookups scan in order, so of two entries with the same key the first counts.
 */
#include "core/extensionrecord.h"

#include <cstdio>
#include <cstring>

namespace {

int IsKeyCharacter(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.'; }

int IsKey(const char* key, size_t length) {
  if (length == 0 || length >= ExtensionKeySize) return 0;
  for (size_t i = 0; i < length; ++i)
    if (!IsKeyCharacter(key[i])) return 0;
  return 1;
}

int IsValue(const char* value, size_t length) {
  // A line feed would end the entry early and a zero byte would cut the stored string short, so
  // neither may stand in a value; '=' may, since ReadEntry splits at the first one.
  return length < ExtensionValueSize && memchr(value, '\n', length) == nullptr && memchr(value, '\0', length) == nullptr;
}

// A decimal number of 1 to 9 digits at bytes[*at] ended by stop; -1 when
// there is none.
long ReadNumber(const char* bytes, size_t length, size_t* at, char stop) {
  // Nine digits stay below 2^31, so a 32-bit long cannot overflow; a tenth digit stands where stop
  // is expected and gives -1.
  long value = 0;
  size_t digits = 0;
  while (*at < length && bytes[*at] >= '0' && bytes[*at] <= '9' && digits < 9)
    value = value * 10 + (bytes[(*at)++] - '0'), ++digits;
  if (!digits || *at >= length || bytes[*at] != stop) return -1;
  ++*at;
  return value;
}

// One "KEY=VALUE\n" entry at body[*at]; 0 when it is not one.
int ReadEntry(const char* body, size_t length, size_t* at, ExtensionEntry* entry) {
  const char* line = body + *at;
  const char* end = static_cast<const char*>(memchr(line, '\n', length - *at));
  const char* equals = end ? static_cast<const char*>(memchr(line, '=', static_cast<size_t>(end - line))) : nullptr;
  if (!equals) return 0;
  size_t keyLength = static_cast<size_t>(equals - line);
  size_t valueLength = static_cast<size_t>(end - equals - 1);
  if (!IsKey(line, keyLength) || !IsValue(equals + 1, valueLength)) return 0;
  memcpy(entry->key, line, keyLength);
  entry->key[keyLength] = 0;
  memcpy(entry->value, equals + 1, valueLength);
  entry->value[valueLength] = 0;
  // Counted from the record's tag, since the parser passes the whole record as body: in
  // "TARVEN-EXT1-7;a=bcde\n" the entry begins at 14, its value at 16, and the next entry would
  // begin at 21.
  entry->valueAt = static_cast<long>(*at + keyLength + 1);
  *at += keyLength + valueLength + 2;
  return 1;
}

}  // namespace

size_t FormatExtensionRecord(const ExtensionRecord* record, char* buffer, size_t size) {
  char body[ExtensionBodyLargest];
  size_t used = 0;
  for (int i = 0; i < record->count; ++i) {
    const ExtensionEntry& e = record->entries[i];
    if (!IsKey(e.key, strlen(e.key)) || !IsValue(e.value, strlen(e.value))) return 0;
    int n = snprintf(body + used, sizeof body - used, "%s=%s\n", e.key, e.value);
    if (n < 0 || static_cast<size_t>(n) >= sizeof body - used) return 0;
    used += static_cast<size_t>(n);
  }
  // The head comes second because it states the body's length. The result is a counted block: no
  // terminator follows the body.
  int head = snprintf(buffer, size, "%s%d-%zu;", ExtensionTag, record->version, used);
  if (head < 0 || static_cast<size_t>(head) + used > size) return 0;
  memcpy(buffer + head, body, used);
  return static_cast<size_t>(head) + used;
}

size_t ParseExtensionRecord(const char* bytes, size_t length, ExtensionRecord* record) {
  record->count = 0;
  if (length < ExtensionTagLength || memcmp(bytes, ExtensionTag, ExtensionTagLength) != 0) return 0;
  size_t at = ExtensionTagLength;
  long version = ReadNumber(bytes, length, &at, '-');
  long bodyLength = ReadNumber(bytes, length, &at, ';');
  if (version != ExtensionVersion || bodyLength < 0 || bodyLength > ExtensionBodyLargest) return 0;
  size_t end = at + static_cast<size_t>(bodyLength);
  if (end > length) return 0;
  record->version = static_cast<int>(version);
  while (at < end) {
    // Entries beyond the table's room are passed over like unknown keys.
    ExtensionEntry spare;
    ExtensionEntry* entry = record->count < ExtensionMaxEntries ? &record->entries[record->count] : &spare;
    // Passing end rather than length keeps an entry from running past the body length the head
    // gives. On 0 the record may already hold the entries before the bad one.
    if (!ReadEntry(bytes, end, &at, entry)) return 0;
    if (entry != &spare) ++record->count;
  }
  return end;
}

const ExtensionEntry* FindExtensionEntry(const ExtensionRecord* record, const char* key) {
  for (int i = 0; i < record->count; ++i)
    if (strcmp(record->entries[i].key, key) == 0) return &record->entries[i];
  return nullptr;
}

int SetExtensionEntry(ExtensionRecord* record, const char* key, const char* value) {
  if (!IsKey(key, strlen(key)) || !IsValue(value, strlen(value))) return 0;
  ExtensionEntry* entry = const_cast<ExtensionEntry*>(FindExtensionEntry(record, key));
  if (!entry) {
    if (record->count >= ExtensionMaxEntries) return 0;
    entry = &record->entries[record->count++];
    snprintf(entry->key, sizeof entry->key, "%s", key);
  }
  snprintf(entry->value, sizeof entry->value, "%s", value);
  // The new value no longer matches bytes that were parsed, so the old offset must not survive.
  entry->valueAt = -1;
  return 1;
}
