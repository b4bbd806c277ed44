// The two edits of CONFIG.SYS: SET statements and path-list statements.
// Letter case is compared and changed for the ASCII letters only.
#include <cstring>
#include <string>

#include "core/installstate.h"
#include "platform/codepage.h"
#include "core/logtags.h"
#include "system/configsys.h"
#include "system/logsections.h"

namespace {


int EqualsIgnoringCase(const std::string& a, const std::string& b) {
  return CodePageCapitals(a, NoCodePage) == CodePageCapitals(b, NoCodePage);
}

int ContainsIgnoringCase(const std::string& text, const std::string& part) {
  return CodePageCapitals(text, NoCodePage).find(CodePageCapitals(part, NoCodePage)) != std::string::npos;
}

std::string SubstituteValue(const char* value) {
  return EqualsIgnoringCase(value, "%INSTALLPATH%") ? std::string(InstallPath) : std::string(value);
}

// A line quoted without an ending of its own (the file's last line) gets
// one, so that the next record starts on a line of its own.
void RecordRemovedLine(const std::string& line) { ConfigRecords += LogTagCSRemLine "," + QuotedLine(line); }

void RecordAddedLine(const std::string& line) { ConfigRecords += LogTagCSAddLine "," + QuotedLine(line); }

// The new line keeps the ending of the line it replaces, so that the file's
// last line stays without one when it had none, and undoing the change
// gives the file back byte for byte.
void ReplaceLine(std::string& line, const std::string& replacement) {
  std::string changed = WithoutLineEnding(replacement) + LineEndingOf(line);
  // A definition replaced by the very same line is no change: recording it
  // would make a second run rewrite the backup with the first run's file.
  if (line == changed) return;
  RecordRemovedLine(line);
  line = changed;
  RecordAddedLine(line);
}

// A new statement goes after the last line, but before the end-of-file
// bytes: the system stops reading there. Behind a last line without an
// ending, that line gets one and the statement becomes the last line
// without one, so that taking it out again restores the file as it was.
void AppendLine(const std::string& statement) {
  auto at = ConfigLines.end();
  if (at != ConfigLines.begin() && IsEndOfFileEntry(at[-1])) --at;
  std::string line = statement;
  if (at != ConfigLines.begin() && LineEndingOf(at[-1]).empty()) {
    at[-1] += "\r\n";
    line = WithoutLineEnding(statement);
  }
  RecordAddedLine(line);
  ConfigLines.insert(at, line);
}

// Collects from line[from] on, leaving out spaces, until as many
// characters as key has are collected; 1 when they spell key (any case).
// *end is the index behind the last character collected.
int CollectsKey(const std::string& line, size_t from, const std::string& key, size_t* end) {
  std::string collected;
  size_t i = from;
  for (; i < line.size() && collected.size() < key.size(); ++i)
    if (line[i] != ' ') collected += line[i];
  *end = i;
  return EqualsIgnoringCase(collected, key);
}

// "SET " may stand anywhere in the line, so REM SET NAME=x counts too.
int IsSetDefinition(const std::string& line, const std::string& key) {
  if (line.size() < key.size()) return 0;
  size_t set = CodePageCapitals(line, NoCodePage).find("SET ");
  size_t end;
  return set != std::string::npos && CollectsKey(line, set + 4, key, &end);
}

// The path-list statement must begin its line; *restAt is where its value
// begins.
int IsPathStatement(const std::string& line, const std::string& key, size_t* restAt) {
  return line.size() >= key.size() && CollectsKey(line, 0, key, restAt);
}

std::string WithoutSpaces(const std::string& text) {
  std::string compact;
  for (char c : text)
    if (c != ' ') compact += c;
  return compact;
}

// Path lists such as PATH, DPATH and HELP live in SET variables: such an
// entry is named "SET PATH" (or "SETPATH"), and what follows SET is the
// variable. Empty for a statement of its own, such as LIBPATH.
std::string SetVariableOf(const std::string& name) {
  std::string compact = WithoutSpaces(name);
  return compact.size() > 3 && CodePageCapitals(compact.substr(0, 3), NoCodePage) == "SET" ? compact.substr(3) : "";
}

std::string ExtendedStatement(const std::string& line, const std::string& value) {
  std::string statement = line;
  for (int i = 0; i < 2 && !statement.empty() && (statement.back() == '\r' || statement.back() == '\n'); ++i)
    statement.pop_back();
  if (statement.empty() || statement.back() != ';') statement += ';';
  return statement + value + ";\r\n";
}

}  // namespace

void SetConfigVariable(const char* name, const char* value, int mode) {
  std::string key = std::string(name) + "=";
  std::string statement = "SET " + key + SubstituteValue(value) + "\r\n";
  for (std::string& line : ConfigLines) {
    if (!IsSetDefinition(line, key)) continue;
    if (mode == 1) ReplaceLine(line, statement);
    return;
  }
  AppendLine(statement);
}

// The statement's line is found with the spaces of the line left out, so
// the key is compared without spaces too: "SET PATH" finds SET PATH=...
// A new statement of a SET variable is written as SET NAME=..., which is
// what CONFIG.SYS reads, not as the name run together.
void ExtendConfigPath(const char* name, const char* value) {
  std::string key = WithoutSpaces(name) + "=";
  std::string variable = SetVariableOf(name);
  std::string statement = variable.empty() ? std::string(name) + "=" : "SET " + variable + "=";
  std::string path = SubstituteValue(value);
  for (std::string& line : ConfigLines) {
    size_t restAt;
    if (!IsPathStatement(line, key, &restAt)) continue;
    if (!ContainsIgnoringCase(line.substr(restAt), path)) ReplaceLine(line, ExtendedStatement(line, path));
    return;
  }
  AppendLine(statement + path + ";\r\n");
}
