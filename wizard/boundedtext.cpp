/*
 * Formats text into a fixed buffer and marks a cut: with size 8, "abcdefghij" becomes "abcd..."
 * and 7 is returned, while a formatting error leaves an empty string.
 */
#include "wizard/boundedtext.h"

#include <cstdio>
#include <cstring>

int FormatBounded(char* buffer, size_t size, const char* format, va_list arguments) {
  if (size == 0) return 0;
  int wanted = vsnprintf(buffer, size, format, arguments);
  if (wanted < 0) {
    buffer[0] = '\0';
    return 0;
  }
  if (static_cast<size_t>(wanted) < size) return wanted;
  size_t length = size - 1;
  static const char Ellipsis[] = "...";
  if (length >= sizeof Ellipsis - 1) memcpy(buffer + length - (sizeof Ellipsis - 1), Ellipsis, sizeof Ellipsis - 1);
  return static_cast<int>(length);
}
