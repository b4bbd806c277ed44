// Undoing a run's CONFIG.SYS changes: an appended line is taken out, a
// replaced line is put back. A line that no longer reads as the run left it
// was changed by someone since, and is not touched.
#include "system/configrevert.h"

#include <algorithm>

#include "core/logtags.h"
#include "platform/codepage.h"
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

std::string Capitals(const std::string& text) { return CodePageCapitals(text, NoCodePage); }

// The statement a line begins, up to its '=', without spaces and in
// capitals ("LIBPATH=", "SETPATH="); "" for a line without '='.
std::string StatementKey(const std::string& line) {
  size_t equals = line.find('=');
  if (equals == std::string::npos) return "";
  std::string key;
  for (char c : line.substr(0, equals + 1))
    if (c != ' ') key += c;
  return Capitals(key);
}

// The entry a path-list change added: the added line is the removed one
// with ";ENTRY;" behind it (the ';' only where the line did not end in
// one). "" for any other change.
std::string AddedPathEntry(const ConfigChange& change) {
  std::string removed = WithoutLineEnding(change.removed), added = WithoutLineEnding(change.added);
  if (removed.empty() || StatementKey(removed).empty() || added.rfind(removed, 0) != 0) return "";
  std::string rest = added.substr(removed.size());
  if (removed.back() != ';' && !rest.empty() && rest[0] == ';') rest.erase(0, 1);
  if (rest.size() < 2 || rest.back() != ';') return "";
  rest.pop_back();
  return rest.find(';') == std::string::npos ? rest : "";
}

// Takes entry out of the list that line holds, where it stands as a whole
// entry; the line without it, or "" when it holds no such entry.
std::string WithoutEntry(const std::string& line, const std::string& entry) {
  std::string text = WithoutLineEnding(line);
  size_t from = text.find('=') + 1;
  std::string wanted = Capitals(entry);
  while (from <= text.size()) {
    size_t end = text.find(';', from);
    if (end == std::string::npos) end = text.size();
    if (Capitals(text.substr(from, end - from)) == wanted)
      return text.erase(from, std::min(end + 1, text.size()) - from) + LineEndingOf(line);
    from = end + 1;
  }
  return "";
}

int HoldsStatement(const std::vector<std::string>& lines, const std::string& key) {
  if (key.empty()) return 0;
  for (const std::string& line : lines)
    if (StatementKey(line) == key) return 1;
  return 0;
}

// A path list that was changed since the run extended it (another product
// added its own entry behind, or the user edited it) still holds the run's
// entry: that entry alone is taken out of the statement's first line, which
// is the line the installer extends.
int TakeOutPathEntry(std::vector<std::string>& lines, const ConfigChange& change, ConfigRevertNote* note) {
  std::string entry = AddedPathEntry(change);
  if (entry.empty()) return 0;
  std::string key = StatementKey(change.removed);
  for (std::string& line : lines) {
    if (StatementKey(line) != key) continue;
    std::string without = WithoutEntry(line, entry);
    if (without.empty()) return 0;
    *note = {RevertEntryTakenOut, entry, line, without};
    line = without;
    return 1;
  }
  return 0;
}

// The line that stood before removed came in through installations that
// are gone: "" where one of them appended it. Each gone change is followed
// once, so a chain that leads back to itself ends.
std::string BeforeGone(std::string removed, const std::vector<ConfigChange>& gone) {
  std::vector<int> used(gone.size(), 0);
  for (size_t i = gone.size(); !removed.empty() && i-- > 0;) {
    if (used[i] || !SameLine(gone[i].added, removed)) continue;
    used[i] = 1;
    removed = gone[i].removed;
    i = gone.size();
  }
  return removed;
}

ConfigRevertNote Undo(std::vector<std::string>& lines, const ConfigChange& change,
                      const std::vector<ConfigChange>& gone) {
  int appended = change.removed.empty();
  long at = FindLine(lines, change.added, appended);
  if (at >= 0) {
    std::string before = lines[at];
    std::string restored = appended ? "" : BeforeGone(change.removed, gone);
    if (restored.empty()) {
      TakeOut(lines, at);
      return {RevertTakenOut, WithoutLineEnding(change.added), before, ""};
    }
    return {RevertPutBack, WithoutLineEnding(restored), before, PutBack(lines[at], restored)};
  }
  if (!appended && FindLine(lines, change.removed, 0) < 0) {
    ConfigRevertNote note;
    if (TakeOutPathEntry(lines, change, &note)) return note;
  }
  // An appended statement that stands with another value was changed, by
  // the user or another product, not taken out.
  if (appended && HoldsStatement(lines, StatementKey(WithoutLineEnding(change.added))))
    return {RevertChangedSince, WithoutLineEnding(change.added), "", ""};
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
                                                  const std::vector<ConfigChange>& changes,
                                                  const std::vector<ConfigChange>& gone) {
  std::vector<ConfigRevertNote> notes;
  for (size_t i = changes.size(); i-- > 0;) notes.push_back(Undo(lines, changes[i], gone));
  return notes;
}

std::string UndoRecords(const std::vector<ConfigRevertNote>& notes) {
  std::string records;
  for (const ConfigRevertNote& note : notes) {
    if (note.outcome != RevertTakenOut && note.outcome != RevertPutBack && note.outcome != RevertEntryTakenOut)
      continue;
    records += std::string(RemovedTag) + QuotedLine(note.before);
    if (note.outcome != RevertTakenOut) records += std::string(AddedTag) + QuotedLine(note.after);
  }
  return records;
}

int WriteRevertedConfig(const std::vector<std::string>& lines, const std::string& records) {
  ConfigLines = lines;
  ConfigRecords = records;
  return WriteConfigLines() == 0;
}
