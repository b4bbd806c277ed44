// The extension record as the installer reads it from its own file.
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/extensionrecord.h"
#include "core/installstate.h"

long ReadExtensionInSelf(long at, ExtensionRecord* record, int* damaged) {
  std::vector<char> bytes(ExtensionHeadReach + ExtensionBodyLargest);
  *damaged = 0;
  record->count = 0;
  if (fseek(SelfFile, at, SEEK_SET) != 0) return at;
  size_t got = fread(bytes.data(), 1, bytes.size(), SelfFile);
  if (got < ExtensionTagLength || memcmp(bytes.data(), ExtensionTag, ExtensionTagLength) != 0) return at;
  size_t length = ParseExtensionRecord(bytes.data(), got, record);
  *damaged = length == 0;
  return at + static_cast<long>(length);
}
