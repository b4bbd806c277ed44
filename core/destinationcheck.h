// Whether a destination can be installed into, as it is typed in the
// destination dialog or given in an installer's description.
#pragma once

#include <cstddef>

enum {
  DestinationUsable = 0,
  DestinationRelative = 1,   // not from a drive's root (C:X included)
  DestinationForbidden = 2,  // holds a character OS/2 forbids in names, or a wildcard
  DestinationTooLong = 3,    // leaves no room for a file below it
  DestinationDevice = 4,     // a directory in it bears a device's name
};

// The longest destination: an OS/2 path holds at most 259 characters, and a
// file below the destination takes a separator and a name at least.
#define LongestDestination 257

// The characters no OS/2 name may hold (wildcards among them).
#define ForbiddenNameCharacters "<>|\"*?"

// Checks path and writes its canonical spelling (keeping case) to out
// (size bytes). DestinationUsable or what is wrong.
int CheckDestination(const char* path, char* out, size_t size);

// What is wrong, as a clause for a message: "it is not a full path ...".
const char* DestinationFaultText(int fault);
