#include "core/packagemarks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/extensionrecord.h"
#include "core/payload.h"

PackageMarksRecord PackageMarks;

void FormatPackageKey(char* key, int size, int package, const char* suffix) {
  snprintf(key, static_cast<size_t>(size), "%s%d%s", PackageKeyPrefix, package, suffix);
}

int PackageFlagIn(const ExtensionRecord* record, int package, const char* suffix) {
  char key[ExtensionKeySize];
  FormatPackageKey(key, sizeof key, package, suffix);
  const ExtensionEntry* entry = FindExtensionEntry(record, key);
  return entry && strcmp(entry->value, "1") == 0;
}

namespace {

int64_t SizeOf(const ExtensionRecord* record, int package) {
  char key[ExtensionKeySize];
  FormatPackageKey(key, sizeof key, package, PackageKeySize);
  const ExtensionEntry* entry = FindExtensionEntry(record, key);
  if (!entry || entry->value[0] < '0' || entry->value[0] > '9') return -1;
  char* end = nullptr;
  long long bytes = strtoll(entry->value, &end, 10);
  return *end == 0 && bytes >= 0 ? static_cast<int64_t>(bytes) : -1;
}

}  // namespace

void LoadPackageMarks(void) {
  static ExtensionRecord record;
  long ends[MaxPackages];
  int chain = ArchiveChainEnds(ends, MaxPackages);
  int damaged = 0;
  record.count = 0;
  // The record stands behind the last archive; with no package, behind
  // the settings.
  if (SettingsEnd >= 0) ReadExtensionInSelf(chain ? ends[chain - 1] : SettingsEnd, &record, &damaged);
  // A damaged record is told by the check of the file; nothing of it counts.
  if (damaged) record.count = 0;
  for (int k = 0; k < MaxPackages; ++k) {
    PackageMarks.Required[k] = PackageFlagIn(&record, k, PackageKeyRequired);
    PackageMarks.Selected[k] = PackageMarks.Required[k] || PackageFlagIn(&record, k, PackageKeySelected);
    PackageMarks.UnpackedSize[k] = SizeOf(&record, k);
  }
}
