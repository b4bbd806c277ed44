// Desktop objects from the settings: folders first, so that a folder's
// object id can be the location of the programs and shadows made after it.
#include "system/desktopobjects.h"

#include <string>

#include "core/installstate.h"
#include "platform/wps.h"
#include "system/installlog.h"
#include "system/settingslist.h"

namespace {

// Icon, program and target files are relative to the destination.
std::string InstalledFile(const char* file) { return std::string(InstallPath) + "\\" + file; }

// Appends ";"-led keyword and value when the value is not empty.
void AddSetupPart(std::string& setup, const char* keyword, const std::string& value, int present) {
  if (present) setup += std::string(";") + keyword + value;
}

HOBJECT CreateObject(const char* className, const char* title, const std::string& setup,
                     const char* location) {
  return WinCreateObject(className, title, setup.c_str(), location, CO_REPLACEIFEXISTS);
}

// Each object's record goes first, as the record stands whether or not the
// object is made: an object is never there without its record, and none is
// made once the log cannot take records.
void CreateFolders(const char* list) {
  for (const SettingsGroup& f : SplitSettingsList(list, 5)) {
    if (!LogRecord("<WPSFolderAdd>,%s,%s,%s,%s,%s\r\n", f[0].c_str(), f[1].c_str(), f[2].c_str(),
                   f[3].c_str(), f[4].c_str()))
      return;
    CreateFolderObject(f[0].c_str(), f[1].c_str(), f[2].c_str(), f[3].c_str(), f[4].c_str());
  }
}

void CreatePrograms(const char* list) {
  for (const SettingsGroup& p : SplitSettingsList(list, 6)) {
    if (!LogRecord("<WPSProgramAdd>,%s,%s,%s,%s,%s,%s\r\n", p[0].c_str(), p[1].c_str(), p[2].c_str(),
                   p[3].c_str(), p[4].c_str(), p[5].c_str()))
      return;
    CreateProgramObject(p[0].c_str(), p[1].c_str(), p[2].c_str(), p[3].c_str(), p[4].c_str(),
                        p[5].c_str());
  }
}

void CreateShadows(const char* list) {
  for (const SettingsGroup& s : SplitSettingsList(list, 3)) {
    if (!LogRecord("<WPSShadowAdd>,%s,%s,%s\r\n", s[0].c_str(), s[1].c_str(), s[2].c_str())) return;
    CreateShadowObject(s[0].c_str(), s[1].c_str(), s[2].c_str());
  }
}

}  // namespace

HOBJECT CreateFolderObject(const char* title, const char* icon, const char* location,
                           const char* objectId, const char* setup) {
  std::string text;
  if (icon[0]) text = "ICONFILE=" + InstalledFile(icon);
  AddSetupPart(text, "OBJECTID=", objectId, objectId[0]);
  AddSetupPart(text, "", setup, setup[0]);
  return CreateObject("WPFolder", title, text, location);
}

HOBJECT CreateProgramObject(const char* title, const char* program, const char* icon,
                            const char* location, const char* objectId, const char* setup) {
  std::string text = "EXENAME=" + InstalledFile(program);
  AddSetupPart(text, "ICONFILE=", icon[0] ? InstalledFile(icon) : "", icon[0]);
  AddSetupPart(text, "OBJECTID=", objectId, objectId[0]);
  AddSetupPart(text, "", setup, setup[0]);
  return CreateObject("WPProgram", title, text, location);
}

HOBJECT CreateShadowObject(const char* title, const char* target, const char* location) {
  return CreateObject("WPShadow", title, "SHADOWID=" + InstalledFile(target), location);
}

void CreateDesktopObjects(void) {
  if (InstallSettings.FolderObjects[0]) CreateFolders(InstallSettings.FolderObjects);
  if (InstallSettings.ProgramObjects[0]) CreatePrograms(InstallSettings.ProgramObjects);
  if (InstallSettings.ShadowObjects[0]) CreateShadows(InstallSettings.ShadowObjects);
}
