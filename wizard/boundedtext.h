// Formatting into fixed buffers of the message windows.
#pragma once

#include <cstdarg>
#include <cstddef>

// Formats with printf rules into buffer; a text too long for it is cut and
// ends with "..." so the reader can tell. Returns the length written.
int FormatBounded(char* buffer, size_t size, const char* format, va_list arguments);
