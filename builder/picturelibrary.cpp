#include "builder/picturelibrary.h"

#include <dlfcn.h>

#include <string>

PictureCalls LoadPictureLibrary(const char* soname) {
  std::string needs = std::string("reading pictures needs ") + soname + " (Debian package " +
                      PictureLibraryPackage + ")";
  // Never closed: the type system below it does not expect to be unloaded.
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    throw PictureLibraryMissing(needs + ", which cannot be loaded: " + (why ? why : "not found"));
  }
  PictureCalls calls{};
  // The library's own dependencies are searched as well.
#define TARVEN_PICTURE_RESOLVE(name)                                                   \
  calls.name = reinterpret_cast<decltype(calls.name)>(dlsym(library, #name));          \
  if (!calls.name) throw PictureLibraryMissing(needs + ", which lacks " #name);
  TARVEN_PICTURE_CALLS(TARVEN_PICTURE_RESOLVE)
#undef TARVEN_PICTURE_RESOLVE
  return calls;
}

const PictureCalls& PictureLibrary() {
  static const PictureCalls calls = LoadPictureLibrary(PictureLibraryName);
  return calls;
}
