// What the description says of each package beyond its name: whether its
// line starts marked, whether it is always installed, and how many bytes
// its files take unpacked. The builder writes these into the extension
// record as "package.K.selected=1", "package.K.required=1" and
// "package.K.size=BYTES" (K the package's index from 0); an installer made
// without them reads every package as neither, of no known size.
#pragma once

#include <cstdint>

#include "core/installstate.h"

#define PackageKeyPrefix "package."
#define PackageKeySelected ".selected"
#define PackageKeyRequired ".required"
#define PackageKeySize ".size"

struct PackageMarksRecord {
  int Selected[MaxPackages];      // 1: the line is marked when the list opens
  int Required[MaxPackages];      // 1: always installed, its line stays marked
  int64_t UnpackedSize[MaxPackages];  // bytes of its files; -1 when not known
};
extern PackageMarksRecord PackageMarks;

// "package.K" followed by suffix into key.
void FormatPackageKey(char* key, int size, int package, const char* suffix);

struct ExtensionRecord;
// Whether record sets the flag of package ("package.K" suffix) to 1; any
// other value, or none, leaves it clear.
int PackageFlagIn(const ExtensionRecord* record, int package, const char* suffix);

// Fills PackageMarks from the extension record behind the last archive of
// the chain (nothing marked, no size known when there is none).
void LoadPackageMarks(void);
