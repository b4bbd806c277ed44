// The uninstaller's desktop-object step. Objects with an object id are found
// by it; the others (shadows, and objects made without one) by class, title
// and folder. A folder that still holds objects of someone else's stays.
#include <cstring>

#include "core/logtags.h"
#include "platform/wps.h"
#include "system/settingslist.h"
#include "system/uninstallobject.h"
#include "system/uninstallsteps.h"

namespace {

const char* const DesktopId = "<WP_DESKTOP>";
constexpr ULONG MaxListed = 512;

struct RecordedObject {
  std::string className, title, location, objectId;
};

// Fields hold no commas (the settings lists are split at every comma), but
// a record that has more keeps them in its last field, which is not used.
std::vector<std::string> Fields(const std::string& value, size_t count) {
  std::vector<SettingsGroup> groups = SplitSettingsList(value.c_str(), count);
  return groups.empty() ? std::vector<std::string>(count) : groups[0];
}

std::vector<RecordedObject> SectionObjects(const LogSection& section) {
  std::vector<RecordedObject> objects;
  for (const std::string& record : section.records) {
    std::string value;
    if (RecordValue(record, LogTagWPSFolderAdd, &value)) {
      std::vector<std::string> f = Fields(value, 5);
      objects.push_back({"WPFolder", f[0], f[2], f[3]});
    } else if (RecordValue(record, LogTagWPSProgramAdd, &value)) {
      std::vector<std::string> f = Fields(value, 6);
      objects.push_back({"WPProgram", f[0], f[3], f[4]});
    } else if (RecordValue(record, LogTagWPSShadowAdd, &value)) {
      std::vector<std::string> f = Fields(value, 3);
      objects.push_back({"WPShadow", f[0], f[2], ""});
    }
  }
  return objects;
}

int IsListed(const std::vector<RecordedObject>& objects, const WPSOBJECTINFO& info, const std::string& folder) {
  for (const RecordedObject& object : objects)
    if (object.className == info.className && object.title == info.title && SamePath(object.location, folder))
      return 1;
  return 0;
}

// The last made object of that class and title in the folder.
HOBJECT FindInFolder(const RecordedObject& object) {
  std::vector<WPSOBJECTINFO> listed(MaxListed);
  LONG count = WpsQueryFolderContents(object.location.c_str(), listed.data(), MaxListed);
  HOBJECT found = NULLHANDLE;
  for (LONG i = 0; i < count && (ULONG)i < MaxListed; ++i)
    if (object.className == listed[i].className && object.title == listed[i].title) found = listed[i].handle;
  return found;
}

// Objects in the folder that the section did not make.
int ForeignObjects(const std::vector<RecordedObject>& objects, const std::string& folder) {
  std::vector<WPSOBJECTINFO> listed(MaxListed);
  LONG count = WpsQueryFolderContents(folder.c_str(), listed.data(), MaxListed);
  int foreign = 0;
  for (LONG i = 0; i < count; ++i) foreign += (ULONG)i >= MaxListed || !IsListed(objects, listed[i], folder);
  return foreign;
}

std::string Described(const RecordedObject& object) {
  std::string where = SamePath(object.location, DesktopId) ? "the desktop" : object.location;
  return object.className + " \"" + object.title + "\"" +
         (object.objectId.empty() ? "" : " " + object.objectId) + " in " + where;
}

// The same object: by its id when it has one, else by class, title and
// place.
int SameObject(const RecordedObject& a, const RecordedObject& b) {
  if (!a.objectId.empty() || !b.objectId.empty()) return SamePath(a.objectId, b.objectId);
  return a.className == b.className && a.title == b.title && SamePath(a.location, b.location);
}

const LogSection* Keeper(const std::vector<LogSection>& sections, size_t chosen, const RecordedObject& object) {
  return KeepingSection(sections, chosen, [&](const LogSection& section) {
    for (const RecordedObject& other : SectionObjects(section))
      if (SameObject(other, object)) return 1;
    return 0;
  });
}

// An object that an installation this run undoes later lists too (an
// upgrade's objects are mostly the ones the version before it made) goes
// with that one: until the last of them, the product keeps its folder and
// its uninstaller's object, which a killed run needs to be run again.
int UndoneLater(const std::vector<LogSection>& sections, const std::vector<size_t>& undoneLater,
                const RecordedObject& object) {
  for (size_t later : undoneLater)
    for (const RecordedObject& other : SectionObjects(sections[later]))
      if (SameObject(other, object)) return 1;
  return 0;
}

void DestroyObject(const UninstallRequest& request, const std::vector<RecordedObject>& objects,
                   const RecordedObject& object, UninstallTally& tally) {
  HOBJECT handle = object.objectId.empty() ? FindInFolder(object) : WinQueryObject(object.objectId.c_str());
  if (handle == NULLHANDLE && WpsQueryFolderContents(DesktopId, nullptr, 0) < 0) {
    // Not found because the desktop cannot be read: it may well be there.
    Report(request, "cannot destroy " + Described(object) + ": the desktop cannot be read");
    tally.failures++;
  } else if (handle == NULLHANDLE) {
    Report(request, "already gone: " + Described(object));
  } else if (object.className == "WPFolder" && ForeignObjects(objects, object.objectId) > 0) {
    Report(request, "left " + Described(object) + ": it holds objects that are not this installation's");
  } else if (request.dryRun) {
    Report(request, "would destroy " + Described(object));
  } else if (WinDestroyObject(handle)) {
    Report(request, "destroyed " + Described(object));
  } else {
    Report(request, "cannot destroy " + Described(object));
    tally.failures++;
  }
}

// Last made first, so that a folder is empty of the installation's objects
// when its turn comes, but the product's uninstaller object after all the
// others: until the last of them is gone (a folder takes it along with it),
// a killed run can be run again from the desktop.
std::vector<size_t> DestructionOrder(const std::vector<RecordedObject>& objects, const std::string& uninstallerId) {
  std::vector<size_t> order, uninstaller;
  for (size_t i = objects.size(); i-- > 0;)
    (SamePath(objects[i].objectId, uninstallerId) ? uninstaller : order).push_back(i);
  order.insert(order.end(), uninstaller.begin(), uninstaller.end());
  return order;
}

}  // namespace

void DestroySectionObjects(const UninstallRequest& request, const std::vector<LogSection>& sections,
                           size_t chosen, const std::vector<size_t>& undoneLater, UninstallTally& tally) {
  std::vector<RecordedObject> objects = SectionObjects(sections[chosen]);
  for (size_t i : DestructionOrder(objects, UninstallObjectId(sections[chosen].product))) {
    if (UndoneLater(sections, undoneLater, objects[i])) continue;
    const LogSection* keeper = Keeper(sections, chosen, objects[i]);
    if (keeper)
      Report(request, "kept " + Described(objects[i]) + ": " + keeper->product + " " + keeper->version +
                          " made it too");
    else
      DestroyObject(request, objects, objects[i], tally);
  }
}
