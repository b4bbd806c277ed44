/*
 * Scans the kernel's per-process counters in /proc/self/io for the written-byte total.
 */
#include "platform/display/hostwrites.h"

#include <cstdio>

unsigned long long BytesWrittenByProcess(void) {
  FILE* io = std::fopen("/proc/self/io", "r");
  if (!io) return 0;
  unsigned long long written = 0;
  char line[128];
  // "wchar: 4096" yields 4096; lines that don't match leave written at 0.
  while (std::fgets(line, sizeof line, io))
    if (std::sscanf(line, "wchar: %llu", &written) == 1) break;
  std::fclose(io);
  return written;
}
