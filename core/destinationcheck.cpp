#include "core/destinationcheck.h"

#include <cstring>

#include "core/os2path.h"

int CheckDestination(const char* path, char* out, size_t size) {
  if (strpbrk(path, ForbiddenNameCharacters)) return DestinationForbidden;
  int kind = CanonicalPath(path, AsciiCodePage, 0, out, size);
  if (kind == PathTooLong || strlen(out) > LongestDestination) return DestinationTooLong;
  return kind == PathAbsolute ? DestinationUsable : DestinationRelative;
}

const char* DestinationFaultText(int fault) {
  switch (fault) {
    case DestinationRelative: return "it is not a full path; give the drive and the directories from its root, "
                                     "such as C:\\APPS";
    case DestinationForbidden: return "OS/2 names cannot hold the characters < > | \" * ?";
    case DestinationTooLong: return "it is too long; at most 257 characters leave room for the files below it";
    default: return "";
  }
}
