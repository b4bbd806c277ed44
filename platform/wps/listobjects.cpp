#include <mutex>
#include <string>

#include "platform/emu.h"
#include "platform/machine/systemstate.h"
#include "platform/wps/objectstore.h"

namespace {

// A field as a person reads it: backslashes of paths as they stand, only
// the characters that would break the line or the columns written as \t,
// \r and \n.
std::string Shown(const std::string& field) {
  std::string out;
  for (char c : field) {
    if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

}  // namespace

int EmuListObjects(FILE* out) {
  std::vector<emu::DesktopObject> objects;
  {
    std::lock_guard<emu::StateMutex> hold(emu::StateLock());
    if (!emu::ReadObjectStoreLocked(objects)) return -1;
  }
  for (const emu::DesktopObject& object : objects) {
    std::fprintf(out, "%s\t%s\t%s\t%s\t%s\n", Shown(object.className).c_str(), Shown(object.title).c_str(),
                 Shown(object.setup).c_str(), Shown(object.location).c_str(), Shown(object.objectId).c_str());
  }
  return static_cast<int>(objects.size());
}
