// The text of the space shortfall, with sizes a person reads at a glance.
#include <cstdint>
#include <cstdio>

#include "wizard/spacecheck.h"

// Whole bytes and kilobytes; tenths of the larger units.
void FormatByteSize(char* text, size_t size, int64_t bytes, int roundUp) {
  using Wide = unsigned __int128;
  const uint64_t kb = 1024, mb = kb * 1024, gb = mb * 1024;
  uint64_t value = bytes < 0 ? 0 : static_cast<uint64_t>(bytes);
  uint64_t unit = value < kb ? 1 : value < mb ? kb : value < gb ? mb : gb;
  const char* name = value < kb ? "bytes" : value < mb ? "KB" : value < gb ? "MB" : "GB";
  uint64_t scale = unit <= kb ? 1 : 10;
  Wide scaled = Wide(value) * scale;
  uint64_t shown = static_cast<uint64_t>((scaled + (roundUp ? unit - 1 : 0)) / unit);
  if (scale == 1) snprintf(text, size, "%llu %s", static_cast<unsigned long long>(shown), name);
  else snprintf(text, size, "%llu.%llu %s", static_cast<unsigned long long>(shown / 10),
                static_cast<unsigned long long>(shown % 10), name);
}

// Free space rounded down, what is needed rounded up, so that the two
// never read as if they fitted.
void FormatSpaceShortfall(char* text, size_t size, char drive, int64_t free, int64_t need) {
  char freeText[32], needText[32];
  FormatByteSize(freeText, sizeof freeText, free, 0);
  FormatByteSize(needText, sizeof needText, need, 1);
  snprintf(text, size, "Drive %c: has %s free; the selected packages need %s.", drive, freeText, needText);
}

