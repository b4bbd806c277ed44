// Creating desktop objects. Objects are placed on the desktop or in a folder
// made earlier; an object id names one object, so a second object with the
// same id replaces (or updates, or is refused by) the first as the flags say.
#include <cstring>

#include "platform/dos/entrylookup.h"
#include "platform/machine/systemstate.h"
#include "platform/wps.h"
#include "platform/wps/objectstore.h"

namespace {

const char* const DesktopId = "<WP_DESKTOP>";
const char* const FolderClass = "WPFolder";
const char* const KnownClasses[] = {"WPFolder", "WPProgram", "WPShadow", "WPDataFile", "WPUrl"};
const HOBJECT FirstHandle = 0x20001;

bool IsKnownClass(const char* className) {
  for (const char* known : KnownClasses)
    if (std::strcmp(className, known) == 0) return true;
  return false;
}

emu::DesktopObject* FindById(std::vector<emu::DesktopObject>& objects, const std::string& id) {
  if (id.empty()) return nullptr;
  for (emu::DesktopObject& object : objects)
    if (emu::SameNameIgnoringCase(object.objectId, id)) return &object;
  return nullptr;
}

bool IsLocation(std::vector<emu::DesktopObject>& objects, const std::string& location) {
  if (emu::SameNameIgnoringCase(location, DesktopId)) return true;
  const emu::DesktopObject* folder = FindById(objects, location);
  return folder && folder->className == FolderClass;
}

HOBJECT NextHandle(const std::vector<emu::DesktopObject>& objects) {
  HOBJECT next = FirstHandle;
  for (const emu::DesktopObject& object : objects)
    if (object.handle >= next) next = object.handle + 1;
  return next;
}

// Puts the object into the list; 0 when the flags forbid it.
HOBJECT Place(std::vector<emu::DesktopObject>& objects, emu::DesktopObject object, ULONG flags) {
  emu::DesktopObject* existing = FindById(objects, object.objectId);
  object.handle = NextHandle(objects);
  if (!existing) {
    objects.push_back(object);
  } else if (flags == CO_REPLACEIFEXISTS) {
    *existing = object;
  } else if (flags == CO_UPDATEIFEXISTS) {
    object.handle = existing->handle;
    object.className = existing->className;
    *existing = object;
  } else {
    return 0;
  }
  return object.handle;
}

}  // namespace

HOBJECT WinCreateObject(PCSZ className, PCSZ title, PCSZ setup, PCSZ location, ULONG flags) {
  if (!className || !title || !location || !IsKnownClass(className) || flags > CO_UPDATEIFEXISTS)
    return 0;
  emu::DesktopObject object;
  object.className = className;
  object.title = title;
  object.setup = setup ? setup : "";
  object.location = location;
  object.objectId = emu::ObjectIdOf(object.setup);
  // The desktop's own id is taken, and a folder cannot hold itself.
  if (emu::SameNameIgnoringCase(object.objectId, DesktopId)) return 0;
  if (!object.objectId.empty() && emu::SameNameIgnoringCase(object.objectId, object.location)) return 0;

  std::lock_guard<emu::StateMutex> hold(emu::StateLock());
  emu::EnsureSystemLocked();
  std::vector<emu::DesktopObject> objects;
  if (!emu::ReadObjectStoreLocked(objects) || !IsLocation(objects, object.location)) return 0;
  HOBJECT handle = Place(objects, object, flags);
  if (!handle || !emu::WriteObjectStoreLocked(objects)) return 0;
  return handle;
}
