// The uninstall object of a product. Its record keeps the title, place and
// id by which an uninstall finds it, and the whole setup in the field of
// extra setup text (the program lies outside the destination, which the
// record's program field is relative to).
#include "system/uninstallobject.h"

#include "core/logtags.h"
#include "core/installstate.h"
#include "platform/wps.h"
#include "system/installlog.h"
#include "system/settingslist.h"

namespace {

const char* const DesktopId = "<WP_DESKTOP>";

std::string ProductFolder(void) {
  const char* folders = InstallSettings.FolderObjects;
  if (!folders || !folders[0]) return DesktopId;
  for (const SettingsGroup& folder : SplitSettingsList(folders, 5))
    if (!folder[3].empty()) return folder[3];
  return DesktopId;
}

// A name with blanks is quoted, so that it reaches the program as one
// parameter.
std::string Parameter(const std::string& text) {
  return text.find(' ') == std::string::npos ? text : "\"" + text + "\"";
}

std::string Directory(const std::string& path) {
  size_t slash = path.rfind('\\');
  return slash == std::string::npos ? path : path.substr(0, slash);
}

}  // namespace

std::string UninstallObjectId(const std::string& product) { return "<UNINSTALL_" + product + ">"; }

void CreateUninstallObject(const std::string& uninstaller) {
  std::string product = InstallSettings.ProductName ? InstallSettings.ProductName : "";
  std::string title = "Uninstall " + product;
  std::string location = ProductFolder();
  std::string id = UninstallObjectId(product);
  std::string setup = "EXENAME=" + uninstaller + ";PARAMETERS=" + Parameter(product) +
                      ";STARTUPDIR=" + Directory(uninstaller);
  // The record goes first, as for the settings' objects: an object is never
  // there without its record.
  if (!LogRecord(LogTagWPSProgramAdd ",%s,,,%s,%s,%s\r\n", title.c_str(), location.c_str(), id.c_str(), setup.c_str()))
    return;
  WinCreateObject("WPProgram", title.c_str(), (setup + ";OBJECTID=" + id).c_str(), location.c_str(),
                  CO_REPLACEIFEXISTS);
}
