// The install log read back as sections, one per installation run, for the
// uninstaller and the list of installed products.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/logtags.h"

enum {
  SectionComplete = 0,     // ended with "<End>", files kept
  SectionStopped = 1,      // no "<End>": the run was killed or is still going
  SectionRemoved = 2,      // a stopped run whose files the wizard deleted
  SectionUninstalled = 3,  // undone by a later uninstall
  SectionIncomplete = 4,   // a stopped run whose copied files the user kept
};

struct LogSection {
  std::string product;
  std::string version;
  // Every line after the version line up to the section's end, each with
  // its line ending as it stands in the log.
  std::vector<std::string> records;
  int state = SectionComplete;
  // SectionDestination of all its records, even those the reading left out.
  std::string destination;
  // For an uninstalled one: how many sections the log listed when the
  // uninstall came, so that those before it were made while it stood.
  size_t undoneAt = 0;
};

// Complete, stopped or incomplete: its files may be there.
inline int SectionStands(const LogSection& section) {
  return section.state == SectionComplete || section.state == SectionStopped || section.state == SectionIncomplete;
}

// Reads the log at path (an OS/2 path). The uninstall marks (sections of
// their own, see UninstallMark) are applied to the sections they undo and
// are not listed. 1 on success; 0 when the log cannot be read, with errno
// set; a log that does not exist is read as an empty one.
int ReadLogSections(const char* path, std::vector<LogSection>& sections);

// Which records a reading keeps: given the place the section will have in
// the list and one of its records, 1 to keep it. The log is read line by
// line, so what a reading holds is what its filter keeps; the states,
// products, versions and destinations are those of the whole log all the
// same.
// claims 0: the filter keeps no "<FileInst>" records, so which claims the
// settlings took back need not be known, and the log is read once, not twice.
using SectionRecordFilter = std::function<int(size_t section, const std::string& record)>;
int ReadLogSections(const char* path, std::vector<LogSection>& sections, const SectionRecordFilter& keep,
                    int claims = 1);

// The filter of a reading that lists the sections without their records.
int KeepNoRecords(size_t section, const std::string& record);

// The one spelling of path that SamePath compares: two paths are the same
// file when their keys are equal. "" when it is too long to spell, and so
// to be compared by SamePath itself.
std::string FoldedPathKey(const std::string& path);

// An uninstall writes a section of its own, since the log is only ever
// appended to: the header of the product and version, "<Uninstall>", the
// records of the CONFIG.SYS lines it changed, and at the end, once
// everything is removed, "<Uninstalled>" and "<End>". That marks the last
// earlier section of the product and version that still stands as
// uninstalled. An uninstall section without "<Uninstalled>" (one that
// failed or was killed) marks nothing.
std::string UninstallHeader(const std::string& product, const std::string& version);
inline constexpr const char* UninstallEnd = LogTagUninstalled "\r\n" LogTagEnd "\r\n";

// Settling a stopped run writes a section of its own too: the header, then
// "<Restore>", one "<FileBack>,PATH" for each kept copy it puts back, and
// "<End>". From then on the last earlier section of the product and version
// that still stands and kept PATH no longer lists it as installed: the file
// there is the earlier installation's again.
std::string RestoreMark(const std::string& product, const std::string& version,
                        const std::vector<std::string>& paths);

// The value of a record whose tag is tag ("<FileInst>"): the text after its
// first comma without the line ending. 0 when line is no such record.
int RecordValue(const std::string& line, const char* tag, std::string* value);

// The directory the section installed into, as far as its records tell:
// the deepest directory that holds every file it installed ("" when it
// installed none).
std::string SectionDestination(const LogSection& section);

// text without the carriage returns and line feeds at its end.
std::string WithoutLineEnding(std::string text);

const char* SectionStateName(int state);
