// The uninstaller's driver. CONFIG.SYS goes first: it is the one step that
// is all or nothing, so when it fails nothing else has been touched. Then
// the files, the directories and the desktop objects, which go after them so
// that a run killed midway leaves the product's uninstaller object to run
// again; last the mark in the log, written only when everything the section
// lists is gone.
#include "system/uninstall.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "core/failurereason.h"
#include "core/installstate.h"
#include "core/logtags.h"
#include "platform/dos.h"
#include "platform/runtime.h"
#include "system/bootdrive.h"
#include "system/configrevert.h"
#include "system/configsys.h"
#include "system/drivesync.h"
#include "system/installlog.h"
#include "system/keptfiles.h"
#include "system/logsections.h"
#include "system/uninstallread.h"
#include "system/uninstallsteps.h"

namespace {

void Complain(const UninstallRequest& request, const std::string& line) {
  if (request.complain) request.complain(line.c_str());
}

std::string Named(const UninstallRequest& request) {
  return request.product + (request.version.empty() ? "" : " " + request.version);
}

// "; installed: A 1.0, B 2.0" (product names are matched exactly).
std::string StandingList(const std::vector<LogSection>& sections) {
  std::string list;
  for (const LogSection& section : sections)
    if (SectionStands(section))
      list += (list.empty() ? "; installed: " : ", ") + section.product + " " + section.version;
  return list;
}

void OfferUnfinishedRemoval(const UninstallRequest& request, const LogSection& section) {
  int files = 0, dirs = 0;
  for (const std::string& record : section.records) {
    std::string value;
    files += RecordValue(record, LogTagFileInst, &value);
    dirs += RecordValue(record, LogTagNewDir, &value);
  }
  Complain(request, "the last installation of " + section.product + " " + section.version +
                        " did not finish: its log section has no \"" LogTagEnd "\" (the run was killed or is still "
                        "going). It lists " + std::to_string(files) + " files and " + std::to_string(dirs) +
                        " directories; to remove them, run this again with --unfinished");
}

std::string ConfigNoteText(const ConfigRevertNote& note, int dryRun) {
  std::string where = std::string(" ") + ConfigSysPath + ": ";
  switch (note.outcome) {
    case RevertTakenOut: return (dryRun ? "would take out of" : "took out of") + where + note.line;
    case RevertPutBack: return (dryRun ? "would put back into" : "put back into") + where + note.line;
    case RevertEntryTakenOut:
      return (dryRun ? "would take " : "took ") + note.line + " out of" + where + WithoutLineEnding(note.after);
    case RevertAlreadyDone: return "nothing to undo in" + where + note.line + " (already as before the installation)";
    default: return "left alone in" + where + note.line + " (changed since the installation)";
  }
}

// What undoing the section's CONFIG.SYS changes makes of the file.
struct ConfigUndo {
  // Stays empty, with changed at 0, when the section records no CONFIG.SYS changes;
  // ApplyConfigUndo then has nothing to write or report.
  std::vector<std::string> lines;
  std::vector<ConfigRevertNote> notes;
  int changed = 0;  // lines differ from the file as it stands
};

// The CONFIG.SYS changes of the installations before found that were
// uninstalled after it was made, in the order they were made: the lines
// found replaced may be theirs. One uninstalled before found was made had
// left no line of its own for found to replace.
std::vector<ConfigChange> GoneConfigChanges(const std::vector<LogSection>& sections, size_t found) {
  std::vector<ConfigChange> gone;
  for (size_t i = 0; i < found; ++i) {
    if (sections[i].state != SectionUninstalled || sections[i].undoneAt <= found) continue;
    std::vector<ConfigChange> changes = SectionConfigChanges(sections[i]);
    gone.insert(gone.end(), changes.begin(), changes.end());
  }
  return gone;
}

int PlanConfigUndo(const UninstallRequest& request, const std::vector<LogSection>& sections, size_t found,
                   ConfigUndo& undo) {
  const LogSection& section = sections[found];
  std::vector<ConfigChange> changes = SectionConfigChanges(section);
  if (changes.empty()) return 1;
  if (ReadConfigLines() != 0) {
    Complain(request, std::string(ConfigFailure) + "; nothing was changed");
    return 0;
  }
  undo.lines = ConfigLines;
  ConfigLines.clear();
  std::vector<std::string> before = undo.lines;
  undo.notes = RevertConfigChanges(undo.lines, changes, GoneConfigChanges(sections, found));
  undo.changed = undo.lines != before;
  return 1;
}

// A dry run skips the write and cannot fail here. The section header and the undo records are
// passed along with the new lines, and SectionHeaderLogged is called only once that write has
// succeeded.
int ApplyConfigUndo(const UninstallRequest& request, const ConfigUndo& undo) {
  if (undo.changed && !request.dryRun) {
    if (!WriteRevertedConfig(undo.lines, TakeSectionHeader() + UndoRecords(undo.notes))) {
      Complain(request, std::string("cannot write ") + ConfigSysPath + ": " + ConfigFailure +
                            "; it is left as it was and nothing was changed");
      return 0;
    }
    SectionHeaderLogged();
  }
  // Reported after the write, so that "took out of" is not claimed for a file that could not be
  // written.
  for (const ConfigRevertNote& note : undo.notes) Report(request, ConfigNoteText(note, request.dryRun));
  return 1;
}

// Whether the section still stands in the log as it now reads: a close
// that failed after the mark was written has left the mark in place.
int StillStands(size_t found) {
  std::vector<LogSection> sections;
  if (!ReadLogSections(LogPath, sections, KeepNoRecords, 0) || found >= sections.size()) return 1;
  return sections[found].state != SectionUninstalled;
}

// The steps that change the system, inside the uninstall's log section.
int RunUninstall(const UninstallRequest& request, const std::vector<LogSection>& sections, size_t found,
                 const std::vector<size_t>& undoneLater, const ConfigUndo& undo) {
  const LogSection& section = sections[found];
  if (!request.dryRun && !BeginUninstallSection(section)) {
    Complain(request, std::string("cannot open the install log ") + LogPath + ": " + std::strerror(errno) +
                          "; nothing was changed");
    return 1;
  }
  if (!ApplyConfigUndo(request, undo)) {
    EndUninstallSection(0);
    return 1;
  }
  if (!request.dryRun && !WriteSectionHeader()) {
    EndUninstallSection(0);
    Complain(request, std::string("cannot write the install log ") + LogPath + " (" +
                          FailureReason(LogFailureError) + "); nothing was changed");
    return 1;
  }
  UninstallTally tally;
  DeleteSectionFiles(request, sections, found, tally);
  RemoveSectionDirectories(request, sections, found, tally);
  // An installation that stays for what could not be removed keeps its
  // objects, the one that starts the uninstaller again among them.
  if (tally.failures == 0) DestroySectionObjects(request, sections, found, undoneLater, tally);
  if (request.dryRun) return 0;
  // What was removed is gone on the disk before the mark says so.
  SyncDrives({SectionDestination(section).c_str(), LogPath});
  int logged = EndUninstallSection(tally.failures == 0);
  if (tally.failures > 0) {
    Complain(request, std::to_string(tally.failures) + " of the installation's files, directories or objects "
                          "could not be removed; it stays recorded as installed, so that uninstalling again retries them");
    return 2;
  }
  if (!logged && StillStands(found)) {
    Complain(request, std::string("everything was removed, but the install log ") + LogPath +
                          " could not be written: it still lists " + section.product + " as installed");
    return 1;
  }
  Report(request, section.product + " " + section.version + " is uninstalled");
  return 0;
}

// The installations to undo, newest first: with a version, its last one
// that stands; without, every one of the product that stands.
std::vector<size_t> ChosenSections(const std::vector<LogSection>& sections, const UninstallRequest& request) {
  std::vector<size_t> chosen;
  for (size_t i = sections.size(); i-- > 0;) {
    const LogSection& section = sections[i];
    if (section.product != request.product || !SectionStands(section)) continue;
    if (!request.version.empty() && section.version != request.version) continue;
    chosen.push_back(i);
    if (!request.version.empty()) break;
  }
  return chosen;
}

int UninstallSection(const UninstallRequest& request, std::vector<LogSection>& sections, size_t found,
                     const std::vector<size_t>& undoneLater) {
  const LogSection& section = sections[found];
  ConfigUndo undo;
  if (!PlanConfigUndo(request, sections, found, undo)) return 1;
  Report(request, std::string(request.dryRun ? "Would uninstall " : "Uninstalling ") + section.product + " " +
                   section.version + " from " + SectionDestination(section));
  // 2: something stays, and so does the installation's record.
  if (int result = RunUninstall(request, sections, found, undoneLater, undo); result != 0) return result;
  // What it made no longer keeps an earlier installation's files.
  sections[found].state = SectionUninstalled;
  sections[found].undoneAt = sections.size();
  return 0;
}

}  // namespace

// Shared with the file and directory steps, so it stands outside the unnamed namespace. A request
// without a report function runs silently.
void Report(const UninstallRequest& request, const std::string& line) {
  if (request.report) request.report(line.c_str());
}

int UninstallProduct(const UninstallRequest& request) {
  UseBootDrivePaths();
  // What the product's killed runs left is settled first, as the installer
  // does: its earlier files stand whole again whether or not the uninstall
  // goes on.
  if (!request.dryRun)
    SettleKeptFiles([&](const std::string& path) { Report(request, "put back the file it replaced: " + path); },
                    request.product);
  // The log is read a section at a time: the list first, then what the
  // chosen sections need, so that a long log is never held whole.
  std::vector<LogSection> sections;
  if (!ReadLogSections(LogPath, sections, KeepNoRecords, 0)) {
    Complain(request, std::string("cannot read the install log ") + LogPath + ": " + std::strerror(errno));
    return 1;
  }
  std::vector<size_t> chosen = ChosenSections(sections, request);
  if (chosen.empty()) {
    Complain(request, Named(request) + " is not installed: the install log " + LogPath +
                          " has no installation of it that still stands" + StandingList(sections));
    return 1;
  }
  if (!ReadUninstallRecords(LogPath, sections, chosen)) {
    Complain(request, std::string("cannot read the install log ") + LogPath + ": " + std::strerror(errno));
    return 1;
  }
  // Only the product's last installation is asked about when its run did
  // not finish. An earlier one killed midway and then run again to its end
  // is part of what stands, and goes with it: the uninstaller of an end
  // user, who has no --unfinished to give, must be able to remove it.
  if (sections[chosen.front()].state == SectionStopped && !request.unfinished) {
    OfferUnfinishedRemoval(request, sections[chosen.front()]);
    return 1;
  }
  for (size_t k = 0; k < chosen.size(); ++k) {
    std::vector<size_t> undoneLater(chosen.begin() + k + 1, chosen.end());
    if (int result = UninstallSection(request, sections, chosen[k], undoneLater); result != 0) return result;
  }
  return 0;
}
