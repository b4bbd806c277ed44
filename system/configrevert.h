// Undoing the CONFIG.SYS changes that an install log section records.
#pragma once

#include <string>
#include <vector>

#include "system/logsections.h"

// One change of a run: a line replaced (removed is the line as it stood,
// added the line put in its place) or a line appended (removed empty).
// Both lines carry their line endings as recorded.
struct ConfigChange {
  std::string removed;
  std::string added;
};

// The section's "<CSRemLine>"/"<CSAddLine>" records as changes, in the
// order they were made.
std::vector<ConfigChange> SectionConfigChanges(const LogSection& section);

enum {
  RevertTakenOut = 0,    // an appended line taken out again
  RevertPutBack = 1,     // a replaced line put back in its place
  RevertAlreadyDone = 2, // the file already stands as before the change
  RevertChangedSince = 3, // the line was changed since: left alone
  RevertEntryTakenOut = 4  // a path list changed since: the run's entry taken out of it
};

struct ConfigRevertNote {
  int outcome;
  std::string line;  // the line taken out, put back, or left alone; the entry taken out
  // For lines taken out or put back, and entries taken out: the line as it stood before the undo
  // and the line put in its place ("" for one taken out), with endings.
  std::string before, after;
};

// Undoes changes on lines (CONFIG.SYS in memory, one entry a line with its
// ending), last change first, so that a line changed twice in one run goes
// back step by step. One note per change, in the order they were undone.
// gone holds the changes of earlier installations that are uninstalled
// already: a line to put back that one of them brought in goes back to
// what stood before it, or out where it appended the line, so that it
// does not come back with the later undo.
std::vector<ConfigRevertNote> RevertConfigChanges(std::vector<std::string>& lines,
                                                  const std::vector<ConfigChange>& changes,
                                                  const std::vector<ConfigChange>& gone = {});

// The log records of what the undo changed, in the installer's forms:
// "<CSRemLine>" with the line as it stood, followed by "<CSAddLine>" with
// the line put back; a line taken out has its "<CSRemLine>" alone.
std::string UndoRecords(const std::vector<ConfigRevertNote>& notes);

// Puts lines in place as the new CONFIG.SYS through the installer's own
// update, keeping the previous file as CONFIG.NST, with records logged as
// the installer logs its changes. 1 on success; on failure CONFIG.SYS is
// unchanged.
int WriteRevertedConfig(const std::vector<std::string>& lines, const std::string& records);
