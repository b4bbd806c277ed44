// Undoing a run's CONFIG.SYS changes: an appended line is taken out, a
// replaced line is put back. A line that no longer reads as the run left it
// was changed by someone since, and is not touched.
#include "system/configrevert.h"

#include "core/logtags.h"
#include "system/configsys.h"

namespace {

const char* const RemovedTag = LogTagCSRemLine ",";
const char* const AddedTag = LogTagCSAddLine ",";

int SameLine(const std::string& a, const std::string& b) { return WithoutLineEnding(a) == WithoutLineEnding(b); }

// A quoted line that had no ending of its own may have the next record
// glued to it.
void AddRecordedLines(const std::string& record, std::vector<std::pair<int, std::string>>& quoted) {
  std::string rest = record;
  while (!rest.empty()) {
    int removed = rest.rfind(RemovedTag, 0) == 0;
    if (!removed && rest.rfind(AddedTag, 0) != 0) return;
    std::string text = rest.substr(removed ? std::string(RemovedTag).size() : std::string(AddedTag).size());
    size_t glued = std::min(text.find(RemovedTag), text.find(AddedTag));
    rest = glued == std::string::npos ? "" : text.substr(glued);
    quoted.push_back({removed, glued == std::string::npos ? text : text.substr(0, glued)});
  }
}

// Changes undo from the last line of that text: an appended line sits at
// the end, replaced lines were the first of their kind.
long FindLine(const std::vector<std::string>& lines, const std::string& text, int fromEnd) {
  long count = (long)lines.size();
  for (long k = 0; k < count; ++k) {
    long i = fromEnd ? count - 1 - k : k;
    if (SameLine(lines[i], text)) return i;
  }
  return -1;
}

// The line before an appended last line without an ending got one for it
// (AppendLine): taking the line out takes that ending back too.
void TakeOut(std::vector<std::string>& lines, long at) {
  if (LineEndingOf(lines[at]).empty() && at > 0) lines[at - 1] = WithoutLineEnding(lines[at - 1]);
  lines.erase(lines.begin() + at);
}

// A replaced line kept the ending of the line it replaced, so the line put
// back takes the ending that stands now; none when the record quoted it
// without one (the next record glued to it).
std::string PutBack(std::string& line, const std::string& removed) {
  std::string ending = LineEndingOf(removed).empty() ? "" : LineEndingOf(line);
  return line = WithoutLineEnding(removed) + ending;
}

ConfigRevertNote Undo(std::vector<std::string>& lines, const ConfigChange& change) {
  int appended = change.removed.empty();
  long at = FindLine(lines, change.added, appended);
  if (at >= 0) {
    std::string before = lines[at];
    if (appended) {
      TakeOut(lines, at);
      return {RevertTakenOut, WithoutLineEnding(change.added), before, ""};
    }
    return {RevertPutBack, WithoutLineEnding(change.removed), before, PutBack(lines[at], change.removed)};
  }
  if (appended || FindLine(lines, change.removed, 0) >= 0)
    return {RevertAlreadyDone, WithoutLineEnding(appended ? change.added : change.removed), "", ""};
  return {RevertChangedSince, WithoutLineEnding(change.added), "", ""};
}

}  // namespace

std::vector<ConfigChange> SectionConfigChanges(const LogSection& section) {
  std::vector<std::pair<int, std::string>> quoted;
  for (const std::string& record : section.records) AddRecordedLines(record, quoted);
  std::vector<ConfigChange> changes;
  std::string pendingRemoved;
  for (const auto& [removed, text] : quoted) {
    if (removed) {
      pendingRemoved = text;
      continue;
    }
    changes.push_back({pendingRemoved, text});
    pendingRemoved.clear();
  }
  return changes;
}

std::vector<ConfigRevertNote> RevertConfigChanges(std::vector<std::string>& lines,
                                                  const std::vector<ConfigChange>& changes) {
  std::vector<ConfigRevertNote> notes;
  for (size_t i = changes.size(); i-- > 0;) notes.push_back(Undo(lines, changes[i]));
  return notes;
}

std::string UndoRecords(const std::vector<ConfigRevertNote>& notes) {
  std::string records;
  for (const ConfigRevertNote& note : notes) {
    if (note.outcome != RevertTakenOut && note.outcome != RevertPutBack) continue;
    records += std::string(RemovedTag) + QuotedLine(note.before);
    if (note.outcome == RevertPutBack) records += std::string(AddedTag) + QuotedLine(note.after);
  }
  return records;
}

int WriteRevertedConfig(const std::vector<std::string>& lines, const std::string& records) {
  ConfigLines = lines;
  ConfigRecords = records;
  return WriteConfigLines() == 0;
}
