#include "core/os2names.h"

#include <cstdio>
#include <cstring>

#include "platform/codepage.h"

namespace {

int SameWord(const char* step, size_t n, const char* word) {
  if (strlen(word) != n) return 0;
  for (size_t i = 0; i < n; ++i)
    if (CodePageCapital(step[i], NoCodePage) != word[i]) return 0;
  return 1;
}

// The part before the first dot names the device, whatever extension follows.
int IsDeviceName(const char* step, size_t n) {
  static const char* const devices[] = {"CON", "NUL", "PRN", "AUX", "CLOCK$", "KBD$", "SCREEN$"};
  const char* dot = static_cast<const char*>(memchr(step, '.', n));
  size_t base = dot ? static_cast<size_t>(dot - step) : n;
  while (base > 0 && step[base - 1] == ' ') --base;
  for (const char* device : devices)
    if (SameWord(step, base, device)) return 1;
  int numbered = base == 4 && (SameWord(step, 3, "COM") || SameWord(step, 3, "LPT"));
  return numbered && step[3] >= '1' && step[3] <= '9';
}

char Clause[600];

}  // namespace

const char* NameFault(const char* name) {
  const char* step = name;
  for (;;) {
    size_t n = strcspn(step, "\\/");
    int dots = (n == 1 && step[0] == '.') || (n == 2 && step[0] == '.' && step[1] == '.');
    if (!dots && n > 0 && IsDeviceName(step, n)) {
      snprintf(Clause, sizeof Clause, "%.*s names a device", static_cast<int>(n), step);
      return Clause;
    }
    if (!dots && n > 0 && (step[n - 1] == '.' || step[n - 1] == ' ')) {
      snprintf(Clause, sizeof Clause, "\"%.*s\" ends with a dot or a blank, which OS/2 cuts off",
               static_cast<int>(n), step);
      return Clause;
    }
    if (!step[n]) return nullptr;
    step += n + 1;
  }
}
