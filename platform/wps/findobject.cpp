// Finding an object without an object id by what it is made of.
#include <mutex>

#include "platform/dos/entrylookup.h"
#include "platform/machine/systemstate.h"
#include "platform/wps.h"
#include "platform/wps/objectstore.h"

// Scans the store under the state lock for the first object whose class, title and setup match
// exactly, case included, and whose location matches ignoring case. NULLHANDLE means a null
// argument, an unreadable store or no match.
HOBJECT WpsFindAlikeObject(PCSZ className, PCSZ title, PCSZ setup, PCSZ location) {
  if (!className || !title || !setup || !location) return NULLHANDLE;
  std::lock_guard<emu::StateMutex> hold(emu::StateLock());
  emu::EnsureSystemLocked();
  std::vector<emu::DesktopObject> objects;
  if (!emu::ReadObjectStoreLocked(objects)) return NULLHANDLE;
  for (const emu::DesktopObject& object : objects)
    if (object.className == className && object.title == title && object.setup == setup &&
        emu::SameNameIgnoringCase(object.location, location))
      return object.handle;
  return NULLHANDLE;
}
