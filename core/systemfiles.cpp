#include "core/systemfiles.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "core/installstate.h"
#include "core/os2path.h"

namespace {

#define KnownPathSize 1024
#define KnownFileCount 3

const char* const* SystemFilePaths() {
  static const char* const paths[] = {ConfigSysPath, ConfigBackupPath, LogPath, nullptr};
  return paths;
}

// Each known file's one spelling, made again only when its path changes
// (the boot drive is learnt after start): every member of a package is
// compared with all of them. The worker and the window thread both ask.
struct KnownSpelling {
  int made;
  char path[KnownPathSize];
  char canonical[KnownPathSize];
  int fits;
};
KnownSpelling KnownSpellings[KnownFileCount];
std::mutex KnownSpellingsLock;

const KnownSpelling& SpellingOf(int slot, const char* known) {
  KnownSpelling& kept = KnownSpellings[slot];
  if (!kept.made || strcmp(kept.path, known) != 0) {
    kept.made = 1;
    snprintf(kept.path, sizeof kept.path, "%s", known);
    kept.fits = strlen(known) < sizeof kept.path &&
                CanonicalPath(known, AsciiCodePage, 1, kept.canonical, sizeof kept.canonical) != PathTooLong;
  }
  return kept;
}

}  // namespace

// As SameOs2Path compares, with the path's spelling made once: a path
// whose spelling does not fit is compared as it stands.
int IsSystemFile(const char* path) {
  char canonical[KnownPathSize];
  int fits = CanonicalPath(path, AsciiCodePage, 1, canonical, sizeof canonical) != PathTooLong;
  const char* const* known = SystemFilePaths();
  std::lock_guard<std::mutex> hold(KnownSpellingsLock);
  for (int slot = 0; slot < KnownFileCount && known[slot]; ++slot) {
    const KnownSpelling& spelling = SpellingOf(slot, known[slot]);
    int same = fits && spelling.fits ? strcmp(canonical, spelling.canonical) == 0 : strcmp(path, known[slot]) == 0;
    if (same) return 1;
  }
  return 0;
}

int IsSystemFileBelowRoot(const char* name) {
  // Below the root of the boot drive's letter, whatever that is.
  char path[1024];
  if (JoinOs2Path("C:\\", name, path, sizeof path) != PathAbsolute) return 0;
  path[0] = ConfigSysPath[0];
  return IsSystemFile(path);
}
