/*
 * Collects the emulated system's object listing in memory and hands it over as one string.
 */
#include "tools/objectlisting.h"

#include <cstdio>
#include <cstdlib>

#include "platform/emu.h"

int ReadObjectListing(std::string* listing) {
  char* buffer = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&buffer, &size);
  int count = out ? EmuListObjects(out) : -1;
  // Closing the stream brings buffer and size up to date, so it must come before they are read.
  if (out) std::fclose(out);
  *listing = buffer ? std::string(buffer, size) : "";
  std::free(buffer);
  return count >= 0;
}
