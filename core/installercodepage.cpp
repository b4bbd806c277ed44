#include "core/installercodepage.h"

#include <cstdlib>

#include "platform/codepage.h"

unsigned InstallerCodePage(const ExtensionRecord* record) {
  const ExtensionEntry* entry = record ? FindExtensionEntry(record, CodePageKey) : nullptr;
  if (!entry) return NoCodePage;
  char* end = nullptr;
  unsigned long number = strtoul(entry->value, &end, 10);
  if (end == entry->value || *end || !IsKnownCodePage(static_cast<unsigned>(number))) return NoCodePage;
  return static_cast<unsigned>(number);
}
