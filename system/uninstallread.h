// Reading the install log for an uninstall, a section at a time: the list
// of every section without records first, then the records the chosen
// sections' undoing needs.
#pragma once

#include <cstddef>
#include <vector>

#include "system/logsections.h"

// Gives the chosen sections of sections (as ReadLogSections with
// KeepNoRecords lists them) all their records, and every other section those
// that bear on undoing the chosen ones: the files it installed that a chosen
// one installed too, the directories it made that hold what a chosen one
// made, its desktop objects and its CONFIG.SYS changes. 1 on success; 0 with errno set when the
// log cannot be read.
int ReadUninstallRecords(const char* path, std::vector<LogSection>& sections, const std::vector<size_t>& chosen);
