/*
 * Reads a drive's pretended free space from the environment anew at each call.
 */
#include "platform/dos/freespaceseam.h"
#include "platform/codepage.h"

#include <cctype>
#include <cstdlib>

int64_t FreeSpaceSeam(int drive) {
  const char* setting = std::getenv("TARVEN_FREE_SPACE");
  if (!setting || !std::isalpha(static_cast<unsigned char>(setting[0])) || setting[1] != ':') return -1;
  if (CodePageCapital(setting[0], NoCodePage) - 'A' + 1 != drive) return -1;
  char* end = nullptr;
  long long bytes = std::strtoll(setting + 2, &end, 10);
  // Needs a number and nothing behind it: C:12x gives -1.
  return end != setting + 2 && *end == '\0' && bytes >= 0 ? bytes : -1;
}
