// Making a fresh emulated system: its settings file and its boot drive with
// the directories and the CONFIG.SYS a newly installed system has. What is
// already there is kept, so init on an existing system never loses a file.
// The files of a new system are not flushed to the disk one by one: a
// making cut short by a crash of the machine is repeated, and an empty
// CONFIG.SYS, all such a crash can leave, is made again then.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/codepage.h"
#include "platform/dos/entrylookup.h"
#include "platform/emu.h"
#include "platform/machine/atomicfile.h"
#include "platform/machine/hostfile.h"
#include "platform/machine/systemconf.h"
#include "platform/machine/systemstate.h"

namespace fs = std::filesystem;

namespace {

// A directory below parent, reusing an entry of any letter case.
int MakeDirIgnoringCase(std::string& parent, const std::string& name) {
  std::string existing = emu::FindEntryName(parent, name);
  std::string path = parent + "/" + (existing.empty() ? name : existing);
  std::error_code error;
  fs::create_directory(path, error);
  if (!fs::is_directory(path, error)) return 0;
  parent = path;
  return 1;
}

std::string FreshConfigSys(char boot) {
  const char* lines[] = {
      "IFS=%c:\\OS2\\HPFS.IFS /CACHE:2048 /CRECL:4 /AUTOCHECK:%c",
      "PROTSHELL=%c:\\OS2\\PMSHELL.EXE",
      "SET USER_INI=%c:\\OS2\\OS2.INI",
      "SET SYSTEM_INI=%c:\\OS2\\OS2SYS.INI",
      "SET OS2_SHELL=%c:\\OS2\\CMD.EXE",
      "SET AUTOSTART=PROGRAMS,TASKLIST,FOLDERS",
      "SET RUNWORKPLACE=%c:\\OS2\\PMSHELL.EXE",
      "SET COMSPEC=%c:\\OS2\\CMD.EXE",
      "LIBPATH=.;%c:\\OS2\\DLL;",
      "SET PATH=%c:\\OS2;%c:\\OS2\\SYSTEM;%c:\\OS2\\INSTALL;%c:\\;",
      "SET DPATH=%c:\\OS2;%c:\\OS2\\SYSTEM;%c:\\OS2\\INSTALL;%c:\\;",
      "SET HELP=%c:\\OS2\\HELP;",
      "SET KEYS=ON",
  };
  std::string text;
  for (const char* format : lines) {
    for (const char* c = format; *c; ++c) {
      if (c[0] == '%' && c[1] == 'c') {
        text += boot;
        ++c;
      } else {
        text += *c;
      }
    }
    text += "\r\n";
  }
  return text;
}

int MakeBootDrive(const std::string& dir, char boot) {
  std::error_code error;
  std::string root = dir + "/" + emu::DrivesDirName + "/" +
                     static_cast<char>(boot - 'A' + 'a');
  fs::create_directories(root, error);
  if (!fs::is_directory(root, error)) return 0;
  std::string install = root;
  if (!MakeDirIgnoringCase(install, "OS2") || !MakeDirIgnoringCase(install, "INSTALL")) return 0;
  std::string existing = emu::FindEntryName(root, "CONFIG.SYS");
  if (existing.empty()) return emu::WriteNewFileAtomically(root + "/CONFIG.SYS", FreshConfigSys(boot));
  std::string path = root + "/" + existing;
  if (!fs::is_regular_file(path, error) || fs::file_size(path, error) != 0) return 1;
  return emu::WriteFileAtomically(path, FreshConfigSys(boot));
}

// Replaced with its old contents safe, or written anew.
int WriteSystemFile(const std::string& path, const std::string& text) {
  std::error_code error;
  if (fs::exists(fs::symlink_status(path, error))) return emu::WriteFileAtomically(path, text);
  return emu::WriteNewFileAtomically(path, text);
}

// Names on the drives are spelt in the code page a system was made with, so
// a system keeps it, and one made before code pages were recorded keeps
// its names as bytes (NoCodePage); a new system gets the one asked for.
unsigned KeptCodePage(const std::string& systemDir, unsigned asked) {
  std::string text;
  if (!emu::ReadHostFile(systemDir + "/" + emu::SystemConfName, text)) return asked;
  size_t at = text.find(std::string("\n") + emu::CodePageKey);
  if (at == std::string::npos) return NoCodePage;
  unsigned kept = static_cast<unsigned>(std::strtoul(text.c_str() + at + 1 + strlen(emu::CodePageKey), nullptr, 10));
  return IsKnownCodePage(kept) ? kept : NoCodePage;
}

bool IsSystemEntry(const std::string& name) {
  for (const char* own : {emu::SystemConfName, emu::DrivesDirName, emu::ObjectsFileName, emu::SemaphoresDirName}) {
    std::string prefix = std::string(own) + ".tmp.";
    if (name == own || name.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

}  // namespace

int EmuDirHoldsOtherThings(const char* dir) {
  std::error_code error;
  if (fs::exists(fs::path(dir) / emu::SystemConfName, error)) return 0;
  for (fs::directory_iterator entry(dir, error), end; !error && entry != end; entry.increment(error))
    if (!IsSystemEntry(entry->path().filename().string())) return 1;
  return 0;
}

int EmuInitSystem(const char* dir, char bootDrive) { return EmuInitSystemInCodePage(dir, bootDrive, DefaultCodePage); }

int EmuInitSystemInCodePage(const char* dir, char bootDrive, unsigned codePage) {
  if (!IsKnownCodePage(codePage)) return 0;
  int drive = emu::DriveNumberOf(bootDrive);
  if (!drive) return 0;
  char boot = emu::DriveLetterOf(drive);
  std::string systemDir = (dir && *dir) ? std::string(dir) : std::string(EmuSystemDir());
  if (EmuDirHoldsOtherThings(systemDir.c_str())) return 0;
  std::error_code error;
  fs::create_directories(systemDir, error);
  if (!fs::is_directory(systemDir, error)) return 0;
  if (!MakeBootDrive(systemDir, boot)) return 0;
  std::string conf = "# Settings of this emulated OS/2 system\n";
  conf += emu::BootKey;
  conf += boot;
  conf += '\n';
  unsigned kept = KeptCodePage(systemDir, codePage);
  if (kept != NoCodePage) conf += emu::CodePageKey + std::to_string(kept) + "\n";
  return WriteSystemFile(systemDir + "/" + emu::SystemConfName, conf);
}
