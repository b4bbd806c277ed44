#include "core/installercodepage.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/installstate.h"
#include "core/payload.h"
#include "platform/codepage.h"

unsigned InstallerCodePage(const ExtensionRecord* record) {
  const ExtensionEntry* entry = record ? FindExtensionEntry(record, CodePageKey) : nullptr;
  if (!entry) return NoCodePage;
  char* end = nullptr;
  unsigned long number = strtoul(entry->value, &end, 10);
  if (end == entry->value || *end || !IsKnownCodePage(static_cast<unsigned>(number))) return NoCodePage;
  return static_cast<unsigned>(number);
}

unsigned SelfCodePage(void) {
  long ends[MaxPackages];
  int count = ArchiveChainEnds(ends, MaxPackages);
  long at = count > 0 ? ends[count - 1] : SettingsEnd;
  if (at < 0 || fseek(SelfFile, at, SEEK_SET) != 0) return NoCodePage;
  std::vector<char> bytes(ExtensionHeadReach + ExtensionBodyLargest);
  size_t got = fread(bytes.data(), 1, bytes.size(), SelfFile);
  static ExtensionRecord record;
  record = ExtensionRecord{};
  if (!ParseExtensionRecord(bytes.data(), got, &record)) return NoCodePage;
  return InstallerCodePage(&record);
}
