// Desktop objects from the settings: folders first, so that a folder's
// object id can be the location of the programs and shadows made after it.
#include "system/desktopobjects.h"

#include <cstdio>
#include <string>

#include "core/installstate.h"
#include "core/logtags.h"
#include "platform/wps.h"
#include "system/installlog.h"
#include "system/settingslist.h"

char ObjectFailure[ObjectFailureSize];

namespace {

int ObjectsRefused;

// An object the desktop did not make must not stay in the log, or the
// uninstall would count it as made and then gone.
void CheckMade(HOBJECT made, long logged, const std::string& title) {
  if (made) return;
  LogTakeBack(logged);
  if (ObjectsRefused++ == 0) snprintf(ObjectFailure, sizeof ObjectFailure, "%s", title.c_str());
}

// Icon, program and target files are relative to the destination.
std::string InstalledFile(const char* file) { return std::string(InstallPath) + "\\" + file; }

// Appends ";"-led keyword and value when the value is not empty.
void AddSetupPart(std::string& setup, const char* keyword, const std::string& value, int present) {
  if (present) setup += std::string(";") + keyword + value;
}

// An object with an id replaces the one of that id. One without an id is
// replaced by nothing, so a reinstall or an upgrade into the same place
// would make a second copy of it beside the first: an object alike in
// every part is taken as made instead.
HOBJECT CreateObject(const char* className, const char* title, const std::string& setup,
                     const char* location, const char* objectId) {
  if (!objectId[0]) {
    HOBJECT standing = WpsFindAlikeObject(className, title, setup.c_str(), location);
    if (standing) return standing;
  }
  return WinCreateObject(className, title, setup.c_str(), location, CO_REPLACEIFEXISTS);
}

// Each object's record goes first, as the record stands whether or not the
// object is made: an object is never there without its record, and none is
// made once the log cannot take records.
void CreateFolders(const char* list) {
  for (const SettingsGroup& f : SplitSettingsList(list, 5)) {
    long logged = LogLength();
    if (!LogRecord(LogTagWPSFolderAdd ",%s,%s,%s,%s,%s\r\n", f[0].c_str(), f[1].c_str(), f[2].c_str(),
                   f[3].c_str(), f[4].c_str()))
      return;
    CheckMade(CreateFolderObject(f[0].c_str(), f[1].c_str(), f[2].c_str(), f[3].c_str(), f[4].c_str()), logged,
              f[0]);
  }
}

void CreatePrograms(const char* list) {
  for (const SettingsGroup& p : SplitSettingsList(list, 6)) {
    long logged = LogLength();
    if (!LogRecord(LogTagWPSProgramAdd ",%s,%s,%s,%s,%s,%s\r\n", p[0].c_str(), p[1].c_str(), p[2].c_str(),
                   p[3].c_str(), p[4].c_str(), p[5].c_str()))
      return;
    CheckMade(CreateProgramObject(p[0].c_str(), p[1].c_str(), p[2].c_str(), p[3].c_str(), p[4].c_str(),
                                  p[5].c_str()),
              logged, p[0]);
  }
}

void CreateShadows(const char* list) {
  for (const SettingsGroup& s : SplitSettingsList(list, 3)) {
    long logged = LogLength();
    if (!LogRecord(LogTagWPSShadowAdd ",%s,%s,%s\r\n", s[0].c_str(), s[1].c_str(), s[2].c_str())) return;
    CheckMade(CreateShadowObject(s[0].c_str(), s[1].c_str(), s[2].c_str()), logged, s[0]);
  }
}

}  // namespace

HOBJECT CreateFolderObject(const char* title, const char* icon, const char* location,
                           const char* objectId, const char* setup) {
  std::string text;
  if (icon[0]) text = "ICONFILE=" + InstalledFile(icon);
  AddSetupPart(text, "OBJECTID=", objectId, objectId[0]);
  AddSetupPart(text, "", setup, setup[0]);
  return CreateObject("WPFolder", title, text, location, objectId);
}

HOBJECT CreateProgramObject(const char* title, const char* program, const char* icon,
                            const char* location, const char* objectId, const char* setup) {
  std::string text = "EXENAME=" + InstalledFile(program);
  AddSetupPart(text, "ICONFILE=", icon[0] ? InstalledFile(icon) : "", icon[0]);
  AddSetupPart(text, "OBJECTID=", objectId, objectId[0]);
  AddSetupPart(text, "", setup, setup[0]);
  return CreateObject("WPProgram", title, text, location, objectId);
}

HOBJECT CreateShadowObject(const char* title, const char* target, const char* location) {
  return CreateObject("WPShadow", title, "SHADOWID=" + InstalledFile(target), location, "");
}

int CreateDesktopObjects(void) {
  ObjectsRefused = 0;
  ObjectFailure[0] = 0;
  if (InstallSettings.FolderObjects[0]) CreateFolders(InstallSettings.FolderObjects);
  if (InstallSettings.ProgramObjects[0]) CreatePrograms(InstallSettings.ProgramObjects);
  if (InstallSettings.ShadowObjects[0]) CreateShadows(InstallSettings.ShadowObjects);
  return ObjectsRefused == 0;
}
