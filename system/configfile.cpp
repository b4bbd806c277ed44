// Reading CONFIG.SYS into ConfigLines and putting the new one in its place,
// so that at every moment a complete CONFIG.SYS (or, for the instant of the
// exchange, its backup and the new file) exists.
#include <cstring>

#include "core/installstate.h"
#include "platform/dos.h"
#include "platform/runtime.h"
#include "system/configsys.h"
#include "system/installlog.h"

std::vector<std::string> ConfigLines;
std::string ConfigRecords;

namespace {

constexpr int PathSize = 64;

// Lines are kept whole, however long: a long line cut into pieces could be
// taken apart by an edit of its first piece.
int ReadLines(FILE* file) {
  std::string line;
  for (int c; (c = getc(file)) != EOF;) {
    line += (char)c;
    if (c == '\n') {
      ConfigLines.push_back(line);
      line.clear();
    }
  }
  if (!line.empty()) ConfigLines.push_back(line);
  return !ferror(file);
}

// CONFIG.TMP beside CONFIG.SYS, on the same drive, so that moving it into
// place is a rename.
void TemporaryPath(char* path) {
  snprintf(path, PathSize, "%.*sTMP", (int)strlen(ConfigSysPath) - 3, ConfigSysPath);
}

int WriteLinesTo(const char* path) {
  FILE* file = RtOpen(path, "wb");
  if (!file) return 0;
  int complete = 1;
  for (const std::string& line : ConfigLines)
    if (fwrite(line.data(), 1, line.size(), file) != line.size()) complete = 0;
  if (fflush(file) != 0) complete = 0;
  if (fclose(file) != 0) complete = 0;
  return complete;
}

// The old file becomes the backup and the new one takes its name; a failed
// step puts the old file back under its name.
int ExchangeConfigFiles(const char* newPath) {
  DosDelete(ConfigBackupPath);  // no backup yet is no error
  if (DosMove(ConfigSysPath, ConfigBackupPath) != NO_ERROR) return 0;
  if (DosMove(newPath, ConfigSysPath) == NO_ERROR) return 1;
  DosMove(ConfigBackupPath, ConfigSysPath);
  return 0;
}

}  // namespace

int ReadConfigLines(void) {
  ConfigLines.clear();
  ConfigRecords.clear();
  FILE* file = RtOpen(ConfigSysPath, "rb");
  if (!file) return 1;
  int read = ReadLines(file);
  fclose(file);
  if (!read) ConfigLines.clear();
  return read ? 0 : 1;
}

int WriteConfigLines(void) {
  char newPath[PathSize];
  TemporaryPath(newPath);
  int written = WriteLinesTo(newPath) && ExchangeConfigFiles(newPath);
  if (written)
    LogBytes(ConfigRecords.data(), ConfigRecords.size());
  else
    DosDelete(newPath);
  ConfigLines.clear();
  ConfigRecords.clear();
  return written ? 0 : 1;
}
