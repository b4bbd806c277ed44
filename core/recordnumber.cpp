// The number fields of the payload's records.
#include <cstdint>

#include "core/payload.h"

int32_t ParseRecordNumber(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  int negative = 0;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  int64_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    // The limit is 2147483648, one above INT32_MAX, so that -2147483648 still comes out exact; a
    // positive value is cut to 2147483647 at the return.
    if (value > (int64_t)INT32_MAX + 1) value = (int64_t)INT32_MAX + 1;  // held, not wrapped
  }
  if (negative) return (int32_t)-value;
  return value > INT32_MAX ? INT32_MAX : (int32_t)value;
}
