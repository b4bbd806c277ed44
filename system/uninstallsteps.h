// The uninstaller's steps after CONFIG.SYS, each reporting what it does.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "system/logsections.h"
#include "system/pathset.h"
#include "system/uninstall.h"

struct UninstallTally {
  int failures = 0;  // files, directories and objects that should be gone and are not
  // In a dry run: the files and directories that would be gone, so that
  // a directory holding nothing else counts as one that would go too.
  PathSet wouldGo;
};

void Report(const UninstallRequest& request, const std::string& line);

// The installation that keeps what the chosen section made, because it
// still stands and lists it too: one of another product, or a later one (an
// earlier one of the same product was replaced by the chosen one). nullptr
// when none does.
const LogSection* KeepingSection(const std::vector<LogSection>& sections, size_t chosen,
                                 const std::function<int(const LogSection&)>& lists);

// The desktop objects of the section, last made first, except those that
// another installation keeps and those that one of undoneLater (the
// sections this run undoes after it) lists too.
void DestroySectionObjects(const UninstallRequest& request, const std::vector<LogSection>& sections,
                           size_t chosen, const std::vector<size_t>& undoneLater, UninstallTally& tally);

// The section's files, except those that another installation that still
// stands lists too: one of another product, or a later one.
void DeleteSectionFiles(const UninstallRequest& request, const std::vector<LogSection>& sections, size_t chosen,
                        UninstallTally& tally);

// The directories the section made, deepest first, when they are empty;
// also directories above them that earlier uninstalls had to leave because
// this installation's files were in them.
void RemoveSectionDirectories(const UninstallRequest& request, const std::vector<LogSection>& sections,
                              size_t chosen, UninstallTally& tally);

// Opens LogFile for appending, with the header of the uninstall's own
// section (UninstallHeader) held back until the first change: either
// TakeSectionHeader hands it to the CONFIG.SYS update, which logs it with
// its records, or WriteSectionHeader writes it. 1 when the log is open.
int BeginUninstallSection(const LogSection& section);
std::string TakeSectionHeader(void);
void SectionHeaderLogged(void);  // the update that took it has logged it
int WriteSectionHeader(void);

// Ends the uninstall's section, with the mark that the installation is
// uninstalled when done is set, and closes LogFile. A section whose header
// was never written is dropped whole. 1 when written whole.
int EndUninstallSection(int done);
