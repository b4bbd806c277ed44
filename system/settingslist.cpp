/*
 * Reads the list in one pass, growing the last field of the current group; with groupSize 2,
 * "a,b,c" gives {a, b} and {c, ""}.
 */
#include "system/settingslist.h"

std::vector<SettingsGroup> SplitSettingsList(const char* list, size_t groupSize) {
  std::vector<SettingsGroup> groups;
  SettingsGroup group(1);
  for (const char* c = list; *c; ++c) {
    if (*c != ',') {
      group.back() += *c;
      continue;
    }
    if (group.size() < groupSize) {
      group.emplace_back();
      continue;
    }
    groups.push_back(group);
    group.assign(1, std::string());
  }
  group.resize(groupSize);
  groups.push_back(group);
  return groups;
}
