// The desktop's objects as the emulated system keeps them: a text file
// SYSTEM/objects.txt with one object a line,
//   HANDLE<TAB>CLASS<TAB>TITLE<TAB>SETUP<TAB>LOCATION<TAB>OBJECTID
// where a tab, line feed, carriage return or backslash inside a field is
// written \t, \n, \r or \\. Lines that begin with '#' are comments.
#pragma once

#include <string>
#include <vector>

#include "platform/os2types.h"

namespace emu {

struct DesktopObject {
  HOBJECT handle = 0;
  std::string className, title, setup, location, objectId;
};

std::string EscapeField(const std::string& text);
std::string UnescapeField(const std::string& text);

// The store's lines turned into objects and back. ParseObjects gives 0 for
// a line it cannot read, so that a damaged store is never rewritten (and
// the objects it still holds lost).
int ParseObjects(const std::string& text, std::vector<DesktopObject>& objects);
std::string FormatObjects(const std::vector<DesktopObject>& objects);

// The store of the system in use: reading (a missing store is an empty
// desktop) and replacing it as a whole. 1 on success. Caller holds StateLock.
std::string ObjectStorePathLocked();
int ReadObjectStoreLocked(std::vector<DesktopObject>& objects);
int WriteObjectStoreLocked(const std::vector<DesktopObject>& objects);

// The value of the OBJECTID keyword of a setup string ("" when absent).
std::string ObjectIdOf(const std::string& setup);

}  // namespace emu
