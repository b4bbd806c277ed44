#include <mutex>

#include "platform/emu.h"
#include "platform/system/systemstate.h"
#include "platform/wps/objectstore.h"

int EmuListObjects(FILE* out) {
  std::vector<emu::DesktopObject> objects;
  {
    std::lock_guard<std::mutex> hold(emu::StateLock());
    if (!emu::ReadObjectStoreLocked(objects)) return -1;
  }
  for (const emu::DesktopObject& object : objects) {
    std::fprintf(out, "%s\t%s\t%s\t%s\t%s\n", emu::EscapeField(object.className).c_str(),
                 emu::EscapeField(object.title).c_str(), emu::EscapeField(object.setup).c_str(),
                 emu::EscapeField(object.location).c_str(), emu::EscapeField(object.objectId).c_str());
  }
  return static_cast<int>(objects.size());
}
