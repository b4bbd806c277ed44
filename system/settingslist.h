// The comma-separated lists of the settings (desktop objects, CONFIG.SYS
// entries), read in groups of a fixed number of fields.
#pragma once

#include <string>
#include <vector>

typedef std::vector<std::string> SettingsGroup;

// Splits list at every comma into groups of groupSize fields; every group
// has exactly groupSize fields, the ones missing at the end empty. Fields
// are not quoted: a comma always ends a field, and the comma that ends a
// group begins another, so a list ending with that comma gives a last group
// of empty fields.
std::vector<SettingsGroup> SplitSettingsList(const char* list, size_t groupSize);
