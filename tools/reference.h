// Texts that tarven's help and its manual page both show: the environment
// of tarven and of the installers it makes, and the keys of a description.
#pragma once

#include <string>
#include <vector>

struct ReferenceEntry {
  const char* name;
  const char* meaning;
};

extern const std::vector<ReferenceEntry> ToolEnvironment;
extern const std::vector<ReferenceEntry> InstallerEnvironment;
extern const std::vector<ReferenceEntry> DescriptionKeys;

// The entries as a help text below heading, one "  NAME  meaning" a line.
std::string ReferenceHelp(const char* heading, const std::vector<ReferenceEntry>& entries);
