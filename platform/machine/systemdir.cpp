// Which emulated system this process uses, and the boot drive recorded in it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <string>
#include <unistd.h>

#include "platform/codepage.h"
#include "platform/dos/dirindex.h"
#include "platform/dos/entrylookup.h"
#include "platform/emu.h"
#include "platform/machine/hostfile.h"
#include "platform/machine/systemconf.h"
#include "platform/machine/systemstate.h"

namespace fs = std::filesystem;

namespace {

struct SystemChoice {
  std::string dir;
  bool chosen = false;
  bool present = false;  // seen to exist (or made) since it was chosen
  std::string codePageOf;  // the directory codePage was read from
  unsigned codePage = 0;
  unsigned namesIn = SystemsNameCodePage;  // EmuUseNameCodePage's choice
};

// Never destroyed: other threads may still call into the platform while the
// process runs its exit handlers.
SystemChoice& Choice() {
  static SystemChoice* choice = new SystemChoice;
  return *choice;
}

std::string HomeDir() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  if (const passwd* entry = getpwuid(getuid())) return entry->pw_dir;
  return "/tmp";
}

// An absolute host directory without "." and ".." and without a trailing
// separator, so that names built on it read as one would write them.
std::string NormalDir(const char* dir) {
  std::string normal = fs::absolute(dir).lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

std::string DefaultSystemDir() {
  const char* chosen = std::getenv("TARVEN_SYSTEM");
  if (chosen && *chosen) return NormalDir(chosen);
  const char* data = std::getenv("XDG_DATA_HOME");
  // Relative values of XDG_DATA_HOME are invalid and to be ignored.
  std::string base = (data && data[0] == '/') ? std::string(data) : HomeDir() + "/.local/share";
  return base + "/tarven/system";
}

// A directory of other things is never made a system: TARVEN_SYSTEM=/ or a
// home directory would get drives and CONFIG.SYS among what is there.
bool MakeSystemOnFirstUse(const std::string& dir) {
  if (!EmuDirHoldsOtherThings(dir.c_str())) return EmuInitSystem(dir.c_str(), 'C');
  static bool told = false;
  if (!told)
    std::fprintf(stderr, "tarven: %s holds other things and no system; no system is made there (TARVEN_SYSTEM "
                         "names a system's directory: a new one, an empty one or one made by tarven system init)\n",
                 dir.c_str());
  told = true;
  return false;
}

}  // namespace

namespace emu {

StateMutex& StateLock() {
  static StateMutex* lock = new StateMutex;
  return *lock;
}

unsigned long StateLockTakingsLocked() { return StateLock().takings; }

const std::string& SystemDirLocked() {
  SystemChoice& choice = Choice();
  if (!choice.chosen) {
    choice.dir = DefaultSystemDir();
    choice.chosen = true;
  }
  return choice.dir;
}

int EnsureSystemLocked() {
  SystemChoice& choice = Choice();
  const std::string& dir = SystemDirLocked();
  if (!choice.present) choice.present = ReadBootDrive(dir) || MakeSystemOnFirstUse(dir);
  return choice.present;
}

int BootDriveLocked() {
  EnsureSystemLocked();
  int drive = ReadBootDrive(SystemDirLocked());
  return drive ? drive : DriveNumberOf('C');
}

namespace {

// The value behind key on a line of settings; "" when none.
std::string SettingOf(const std::string& settings, const std::string& key) {
  std::string line;
  size_t at = 0;
  while (NextLine(settings, &at, line))
    if (line.rfind(key, 0) == 0) return line.substr(key.size());
  return "";
}

}  // namespace

// Asking makes no system: a tool that maps a drive of its own uses none,
// and names stay bytes until there is one.
unsigned SystemCodePageLocked() {
  SystemChoice& choice = Choice();
  if (choice.namesIn != SystemsNameCodePage) return choice.namesIn;
  const std::string& dir = SystemDirLocked();
  if (choice.codePageOf != dir) {
    std::string settings;
    if (!ReadHostFile(dir + "/" + SystemConfName, settings)) return NoCodePage;
    unsigned number = static_cast<unsigned>(std::strtoul(SettingOf(settings, CodePageKey).c_str(), nullptr, 10));
    choice.codePage = IsKnownCodePage(number) ? number : NoCodePage;
    choice.codePageOf = dir;
    SetNameCodePage(choice.codePage);
  }
  return choice.codePage;
}

int ReadBootDrive(const std::string& systemDir) {
  std::string text, line, key = BootKey;
  if (!ReadHostFile(systemDir + "/" + SystemConfName, text)) return 0;
  size_t at = 0;
  while (NextLine(text, &at, line)) {
    if (line.rfind(key, 0) == 0 && line.size() > key.size()) return DriveNumberOf(line[key.size()]);
  }
  return 0;
}

int DriveNumberOf(char letter) {
  if (letter >= 'a' && letter <= 'z') return letter - 'a' + 1;
  if (letter >= 'A' && letter <= 'Z') return letter - 'A' + 1;
  return 0;
}

}  // namespace emu

const char* EmuSystemDir(void) {
  std::lock_guard<emu::StateMutex> hold(emu::StateLock());
  return emu::SystemDirLocked().c_str();
}

int EmuUseSystem(const char* dir) {
  std::lock_guard<emu::StateMutex> hold(emu::StateLock());
  SystemChoice& choice = Choice();
  choice.dir = (dir && *dir) ? NormalDir(dir) : DefaultSystemDir();
  choice.chosen = true;
  choice.present = false;
  choice.codePageOf.clear();
  emu::ClearDriveMappingsLocked();
  emu::ResetCurrentDirsLocked();
  emu::ForgetDirIndexesLocked();
  return 1;
}

// The entries learnt so far were found by names folded in the code page
// before.
void EmuUseNameCodePage(unsigned codePage) {
  std::lock_guard<emu::StateMutex> hold(emu::StateLock());
  SystemChoice& choice = Choice();
  choice.namesIn = codePage;
  choice.codePageOf.clear();
  emu::SetNameCodePage(codePage == SystemsNameCodePage ? NoCodePage : codePage);
  emu::ForgetDirIndexesLocked();
}
