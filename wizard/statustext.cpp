/*
 * Builds the copying status line, shortening the name rather than the counter when space runs out.
 */
#include <cstdio>
#include <cstring>

#include "wizard/worker.h"

void FormatCopyingStatus(char* buffer, size_t size, const char* name, int ordinal, int total) {
  static const char Head[] = "Copying Files for ";
  static const char Ellipsis[] = "...";
  char tail[64];
  int tailLength = snprintf(tail, sizeof tail, " %d/%d, Press Cancel to Abort.", ordinal, total);
  size_t fixed = sizeof Head - 1 + static_cast<size_t>(tailLength);
  size_t nameLength = strlen(name);
  if (fixed + nameLength < size) {
    snprintf(buffer, size, "%s%s%s", Head, name, tail);
    return;
  }
  // The size of Ellipsis includes the terminating zero: with size 64 and " 1/9, ..." as tail,
  // fixed is 46 and room is 14.
  size_t room = size > fixed + sizeof Ellipsis ? size - fixed - sizeof Ellipsis : 0;
  snprintf(buffer, size, "%s%.*s%s%s", Head, static_cast<int>(room), name, Ellipsis, tail);
}
