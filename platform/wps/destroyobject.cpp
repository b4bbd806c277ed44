// Finding desktop objects by object id or by folder, and destroying them.
#include <cstring>
#include <mutex>

#include "platform/dos/entrylookup.h"
#include "platform/machine/systemstate.h"
#include "platform/wps.h"
#include "platform/wps/objectstore.h"

namespace {

// Each call takes the state lock, reads the whole store into its own vector and works on that
// copy; only destruction writes back, and then the complete list of survivors. Folders hold no
// list of their contents: an object lies in a folder when its location equals the folder's object
// id, ignoring case.
const char* const FolderClass = "WPFolder";

// size must be at least 1, since size - 1 wraps around at 0. Longer text is cut: a size of 10
// keeps 9 characters and the terminator.
void CopyBounded(char* to, size_t size, const std::string& from) {
  size_t length = from.size() < size - 1 ? from.size() : size - 1;
  std::memcpy(to, from.data(), length);
  to[length] = '\0';
}

// Marks object and, when it is a folder, everything placed in it.
void MarkWithContents(const std::vector<emu::DesktopObject>& objects, size_t index, std::vector<bool>& doomed) {
  // Ends the recursion when folders name each other as location in a ring.
  if (doomed[index]) return;
  doomed[index] = true;
  const emu::DesktopObject& object = objects[index];
  if (object.className != FolderClass || object.objectId.empty()) return;
  for (size_t i = 0; i < objects.size(); ++i)
    if (emu::SameNameIgnoringCase(objects[i].location, object.objectId)) MarkWithContents(objects, i, doomed);
}

}  // namespace

HOBJECT WinQueryObject(PCSZ objectId) {
  if (!objectId || !objectId[0]) return NULLHANDLE;
  std::lock_guard<emu::StateMutex> hold(emu::StateLock());
  emu::EnsureSystemLocked();
  std::vector<emu::DesktopObject> objects;
  if (!emu::ReadObjectStoreLocked(objects)) return NULLHANDLE;
  for (const emu::DesktopObject& object : objects)
    if (emu::SameNameIgnoringCase(object.objectId, objectId)) return object.handle;
  return NULLHANDLE;
}

BOOL WinDestroyObject(HOBJECT handle) {
  if (handle == NULLHANDLE) return FALSE;
  std::lock_guard<emu::StateMutex> hold(emu::StateLock());
  emu::EnsureSystemLocked();
  std::vector<emu::DesktopObject> objects;
  if (!emu::ReadObjectStoreLocked(objects)) return FALSE;
  std::vector<bool> doomed(objects.size(), false);
  for (size_t i = 0; i < objects.size(); ++i)
    if (objects[i].handle == handle) MarkWithContents(objects, i, doomed);
  std::vector<emu::DesktopObject> kept;
  for (size_t i = 0; i < objects.size(); ++i)
    if (!doomed[i]) kept.push_back(objects[i]);
  // Nothing was marked, so no object has this handle and the store is left unwritten.
  if (kept.size() == objects.size()) return FALSE;
  return emu::WriteObjectStoreLocked(kept) ? TRUE : FALSE;
}

LONG WpsQueryFolderContents(PCSZ folder, WPSOBJECTINFO* found, ULONG max) {
  if (!folder) return -1;
  std::lock_guard<emu::StateMutex> hold(emu::StateLock());
  emu::EnsureSystemLocked();
  std::vector<emu::DesktopObject> objects;
  if (!emu::ReadObjectStoreLocked(objects)) return -1;
  LONG count = 0;
  for (const emu::DesktopObject& object : objects) {
    if (!emu::SameNameIgnoringCase(object.location, folder)) continue;
    // Counting goes on past max, so the caller learns the room needed: 5 objects with max 3 fill 3
    // entries and return 5. With max 0, found is not touched.
    if ((ULONG)count < max) {
      found[count].handle = object.handle;
      CopyBounded(found[count].className, sizeof found[count].className, object.className);
      CopyBounded(found[count].title, sizeof found[count].title, object.title);
    }
    ++count;
  }
  return count;
}
