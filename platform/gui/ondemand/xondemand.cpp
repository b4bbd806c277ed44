// The X libraries of the installer stub, loaded when the graphical display
// is about to be used instead of at every start: an installer shown in the
// text display, or driven by a script, starts without them, and runs on a
// machine that has none. Every X function the toolkit and the display call
// is a jump through a slot of TarvenXCalls (written at build time by
// scripts/xcalls.sh); the slots are filled here before the first such call.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "platform/gui/guidisplay.h"

extern "C" {
extern const char* const TarvenXLibraries[];
extern const char* const TarvenXCallNames[];
extern void* TarvenXCalls[];
}

namespace {

void* Handles[16];

// A function no library had: loading succeeded, so the stub and the
// libraries do not belong together; said plainly rather than a crash.
[[noreturn]] void MissingCall() {
  static const char text[] = "tarven: a function of the X libraries is missing; the graphical display cannot run\n";
  (void)!write(2, text, sizeof text - 1);
  _exit(3);
}

void* Find(const char* name) {
  for (void* handle : Handles)
    if (handle)
      if (void* found = dlsym(handle, name)) return found;
  return nullptr;
}

int Load() {
  for (int i = 0; TarvenXLibraries[i]; ++i) {
    if (i >= static_cast<int>(sizeof Handles / sizeof Handles[0])) return 0;
    Handles[i] = dlopen(TarvenXLibraries[i], RTLD_NOW | RTLD_GLOBAL);
    if (!Handles[i]) {
      std::fprintf(stderr, "tarven: the graphical display needs %s: %s\n", TarvenXLibraries[i], dlerror());
      return 0;
    }
  }
  for (int i = 0; TarvenXCallNames[i]; ++i) {
    void* found = Find(TarvenXCallNames[i]);
    TarvenXCalls[i] = found ? found : reinterpret_cast<void*>(&MissingCall);
  }
  return 1;
}

}  // namespace

int GuiLoadXLibraries(void) {
  // Only the thread that chooses the display comes here, before the
  // toolkit's thread exists.
  static const int loaded = Load();
  return loaded;
}
