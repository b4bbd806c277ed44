#include "core/destinationcheck.h"

#include <cstring>

#include "core/os2names.h"
#include "core/os2path.h"

int CheckDestination(const char* path, char* out, size_t size) {
  if (strpbrk(path, ForbiddenNameCharacters)) return DestinationForbidden;
  int kind = CanonicalPath(path, AsciiCodePage, 0, out, size);
  if (kind == PathTooLong || strlen(out) > LongestDestination) return DestinationTooLong;
  if (kind != PathAbsolute) return DestinationRelative;
  // OS/2 opens the device where such a directory would be made. The
  // spelling has no steps that end in a dot or a blank left to find.
  return NameFault(out + 3) ? DestinationDevice : DestinationUsable;
}

const char* DestinationFaultText(int fault) {
  switch (fault) {
    case DestinationRelative: return "it is not a full path; give the drive and the directories from its root, "
                                     "such as C:\\APPS";
    case DestinationForbidden: return "OS/2 names cannot hold the characters < > | \" * ?";
    case DestinationTooLong: return "it is too long; at most 257 characters leave room for the files below it";
    case DestinationDevice: return "a directory in it would bear the name of an OS/2 device (CON, NUL, PRN, AUX, "
                                   "CLOCK$, KBD$, SCREEN$, COM1 to COM9, LPT1 to LPT9)";
    default: return "";
  }
}
