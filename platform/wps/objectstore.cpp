/*
 * Converts desktop objects between memory and their text file. Reading splits each line at its
 * tabs and then unescapes the fields; writing escapes every field and replaces the whole file. A
 * change is therefore a read, an edit of the vector and a write under one hold of the state lock,
 * and an object left out of the written vector is gone from the store.
 */
#include "platform/wps/objectstore.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/dos/entrylookup.h"
#include "platform/machine/atomicfile.h"
#include "platform/machine/hostfile.h"
#include "platform/machine/systemconf.h"
#include "platform/machine/systemstate.h"

namespace emu {

namespace {

const char* const Header = "# HANDLE\tCLASS\tTITLE\tSETUP\tLOCATION\tOBJECTID\n";

// Empty fields are kept, so n tabs give n + 1 fields, and a line whose last field is empty still
// counts six.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == '\t')
      fields.emplace_back();
    else
      fields.back() += c;
  }
  return fields;
}

int ParseLine(const std::string& line, DesktopObject& object) {
  std::vector<std::string> fields = SplitTabs(line);
  if (fields.size() != 6) return 0;
  char* end = nullptr;
  // strtoull tells of overflow through errno and does not clear it on success, so an old value
  // would reject a good handle.
  errno = 0;
  unsigned long long handle = std::strtoull(fields[0].c_str(), &end, 16);
  if (fields[0].empty() || *end || errno || handle == 0) return 0;
  object.handle = static_cast<HOBJECT>(handle);
  object.className = UnescapeField(fields[1]);
  object.title = UnescapeField(fields[2]);
  object.setup = UnescapeField(fields[3]);
  object.location = UnescapeField(fields[4]);
  object.objectId = UnescapeField(fields[5]);
  return 1;
}

}  // namespace

std::string EscapeField(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      // Without this, C:\temp would be read back with a tab in place of \t.
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

std::string UnescapeField(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    char next = text[++i];
    // A doubled backslash takes the last branch, as does an unknown escape: \q gives q.
    out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  return out;
}

int ParseObjects(const std::string& text, std::vector<DesktopObject>& objects) {
  objects.clear();
  std::string line;
  size_t at = 0;
  while (NextLine(text, &at, line)) {
    if (line.empty() || line[0] == '#') continue;
    DesktopObject object;
    // On failure objects still holds the lines before the bad one, so the result must be checked
    // first.
    if (!ParseLine(line, object)) return 0;
    objects.push_back(object);
  }
  return 1;
}

std::string FormatObjects(const std::vector<DesktopObject>& objects) {
  // The header begins with '#', so ParseObjects skips it; other comment lines are not carried over
  // into a rewritten store.
  std::string out = Header;
  for (const DesktopObject& object : objects) {
    char handle[32];
    std::snprintf(handle, sizeof handle, "%llx", static_cast<unsigned long long>(object.handle));
    out += std::string(handle) + '\t' + EscapeField(object.className) + '\t' + EscapeField(object.title) + '\t' +
           EscapeField(object.setup) + '\t' + EscapeField(object.location) + '\t' + EscapeField(object.objectId) + '\n';
  }
  return out;
}

std::string ObjectStorePathLocked() {
  return SystemDirLocked() + "/" + ObjectsFileName;
}

int ReadObjectStoreLocked(std::vector<DesktopObject>& objects) {
  objects.clear();
  std::string text;
  // Missing: an empty desktop. There but unreadable: an error, never an
  // empty desktop, or the next write would drop every object.
  if (!ReadHostFile(ObjectStorePathLocked(), text)) return errno == ENOENT;
  return ParseObjects(text, objects);
}

int WriteObjectStoreLocked(const std::vector<DesktopObject>& objects) {
  return WriteFileAtomically(ObjectStorePathLocked(), FormatObjects(objects));
}

std::string ObjectIdOf(const std::string& setup) {
  std::string keyword;
  size_t at = 0;
  while (NextLine(setup, &at, keyword, ';')) {
    size_t start = keyword.find_first_not_of(' ');
    size_t equals = keyword.find('=');
    // The '=' is no space, so start cannot lie behind it and the length below cannot wrap. In "
    // OBJECTID=<X>" start is 1 and equals 9, giving the eight letters of the name.
    if (start == std::string::npos || equals == std::string::npos) continue;
    if (SameNameIgnoringCase(keyword.substr(start, equals - start), "OBJECTID"))
      return keyword.substr(equals + 1);
  }
  return "";
}

}  // namespace emu
