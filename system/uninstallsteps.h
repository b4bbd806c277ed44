// The uninstaller's steps after CONFIG.SYS, each reporting what it does.
#pragma once

#include <string>
#include <vector>

#include "system/logsections.h"
#include "system/uninstall.h"

struct UninstallTally {
  int failures = 0;  // files and objects that are still there
};

void Report(const UninstallRequest& request, const std::string& line);

// Case is not significant in OS/2 names.
int SamePath(const std::string& a, const std::string& b);

// The desktop objects of the section, last made first.
void DestroySectionObjects(const UninstallRequest& request, const LogSection& section, UninstallTally& tally);

// The section's files, except those that another installation that still
// stands lists too: one of another product, or a later one.
void DeleteSectionFiles(const UninstallRequest& request, const std::vector<LogSection>& sections, size_t chosen,
                        UninstallTally& tally);

// The directories the section made, deepest first, when they are empty;
// also directories above them that earlier uninstalls had to leave because
// this installation's files were in them.
void RemoveSectionDirectories(const UninstallRequest& request, const std::vector<LogSection>& sections,
                              size_t chosen);

// Appends the mark that the section is uninstalled, starting on a line of
// its own. 1 when it was written whole.
int AppendUninstallMark(const LogSection& section);
