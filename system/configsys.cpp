// The CONFIG.SYS editor's driver: the SET triples and the path-list pairs
// of the settings, applied to CONFIG.SYS in that order.
#include "system/configsys.h"

#include "core/installstate.h"
#include "system/settingslist.h"

namespace {

int DigitValue(const std::string& text) {
  return !text.empty() && text[0] >= '0' && text[0] <= '9' ? text[0] - '0' : 0;
}

// A group without a name (left by a trailing comma or an empty field) would
// write a statement without one ("SET =", "=;").
void ApplySetVariables(const char* list) {
  for (const SettingsGroup& entry : SplitSettingsList(list, 3))
    if (!entry[0].empty()) SetConfigVariable(entry[0].c_str(), entry[1].c_str(), DigitValue(entry[2]));
}

// A pair without a value would add an empty element to the path list.
void ApplyPathVariables(const char* list) {
  for (const SettingsGroup& entry : SplitSettingsList(list, 2))
    if (!entry[0].empty() && !entry[1].empty()) ExtendConfigPath(entry[0].c_str(), entry[1].c_str());
}

}  // namespace

int ApplyConfigEntries(void) {
  // Without the old contents a new CONFIG.SYS would lose every line of it.
  if (ReadConfigLines() != 0) return 0;
  if (InstallSettings.ConfigSetVariables[0]) ApplySetVariables(InstallSettings.ConfigSetVariables);
  if (InstallSettings.ConfigPathVariables[0]) ApplyPathVariables(InstallSettings.ConfigPathVariables);
  return WriteConfigLines() == 0;
}
