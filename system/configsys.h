// The CONFIG.SYS editor: SET and path-list entries from the settings.
#pragma once

#include <string>
#include <vector>

// Reads CONFIG.SYS, applies ConfigSetVariables and then ConfigPathVariables,
// logs every change and writes the new file, keeping the old one as
// CONFIG.NST. 1 when done; 0 when CONFIG.SYS was left as it was, with the
// reason in ConfigFailure. Entries that change no line touch no file.
int ApplyConfigEntries(void);

// Why the last update failed: the file and the reason, such as
// "C:\CONFIG.NST could not be written (disk full)".
// 1 once this run has replaced CONFIG.SYS with a changed file: the system
// must be restarted for the change to take effect.
extern int ConfigSysChanged;

#define ConfigFailureSize 256
extern char ConfigFailure[ConfigFailureSize];

// CONFIG.SYS in memory, one entry per line with its own line ending (when
// it has one), so that lines not changed are written back byte for byte.
// End-of-file bytes at the end of the file are an entry of their own.
extern std::vector<std::string> ConfigLines;

// Reads the CONFIG.SYS at path into lines as the system reads it at boot: a
// line ends at a line feed or at a carriage return that no line feed
// follows, and the run of end-of-file bytes (0x1A) that ends the file is an
// entry of its own. 1 on success; 0 with errno set.
int ReadConfigSysLines(const char* path, std::vector<std::string>& lines);

// The entry of the end-of-file bytes, which stays last.
int IsEndOfFileEntry(const std::string& line);

// The line's ending ("\r\n", "\n", "\r"), "" when it has none.
std::string LineEndingOf(const std::string& line);

// A line as a log record quotes it: one that does not end in a line feed
// gets carriage return and line feed, so that the next record starts a
// line of its own.
std::string QuotedLine(const std::string& line);

// The log records of the changes made to ConfigLines ("<CSRemLine>" and
// "<CSAddLine>"), held back until the changed file is in place, so that the
// log never tells of a change that a failed write did not make.
extern std::string ConfigRecords;

// 0 when CONFIG.SYS was read into ConfigLines, 1 when it could not be (the
// reason in ConfigFailure).
int ReadConfigLines(void);

// Adds SET name=value, or replaces the first definition of name when mode
// is 1. A value of "%INSTALLPATH%" (any case) stands for InstallPath.
void SetConfigVariable(const char* name, const char* value, int mode);

// Adds value to the path-list statement name (such as LIBPATH), or appends
// the statement when there is none. A name of the form "SET NAME" is a path
// list kept in a SET variable (SET PATH, SET DPATH, SET HELP): it extends
// the SET statement of that variable, or appends one.
void ExtendConfigPath(const char* name, const char* value);

// When ConfigRecords holds a change: writes ConfigLines to a temporary file
// beside CONFIG.SYS and puts it on the disk, copies the old CONFIG.SYS over
// CONFIG.NST, logs ConfigRecords and then replaces CONFIG.SYS by the new
// file. 0 on success; 1 with CONFIG.SYS unchanged and the reason in
// ConfigFailure and no records in the log on failure.
int WriteConfigLines(void);
