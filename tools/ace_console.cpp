#include "tools/ace_console.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "ace/blockreader.h"
#include "ace/driver.h"
#include "ace/messages.h"
#include "ace/output.h"
#include "ace/userbreak.h"
#include "core/installstate.h"
#include "platform/codepage.h"
#include "platform/emu.h"
#include "tools/progress.h"

ConsoleAnswer ConsoleAnswers = ConsoleAnswer::Ask;
int ConsoleErrors = 0;
int ConsoleUnanswered = 0;
const char* ConsoleCommand = "tarven ace";
unsigned ConsoleCodePage = NoCodePage;

// A text the engine puts in a message: the archive's path and the
// directory extracted into are the host's, in UTF-8 already; a member's
// name, alone or behind that directory, is in the archive's code page.
// Behind the directory it names a host file, with the host's separator.
static std::string ShownArgument(const char* text) {
  if (text == ArchiveName) return text;
  size_t directory = strlen(InstallPath);
  if (directory == 0 || strncmp(text, InstallPath, directory) != 0)
    return CodePageTextToUtf8(text, ConsoleCodePage);
  std::string file = CodePageTextToUtf8(text + directory, ConsoleCodePage);
  std::replace(file.begin(), file.end(), '\\', '/');
  return std::string(text, directory) + file;
}

// The engine's formats take texts alone (%s); any other would be read
// without its arguments converted.
static bool TakesTextsAlone(const char* format) {
  for (const char* p = strchr(format, '%'); p; p = strchr(p + 2, '%'))
    if (p[1] != 's' && p[1] != '%') return false;
  return true;
}

static std::string Printed(const char* format, va_list args) {
  char text[1024];
  vsnprintf(text, sizeof text, format, args);
  return text;
}

static std::string Format(const char* format, va_list args) {
  if (!TakesTextsAlone(format)) return Printed(format, args);
  std::string text;
  for (const char* p = format; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') text += ShownArgument(va_arg(args, const char*));
    else if (p[0] == '%') text += '%';
    else text += *p;
    if (p[0] == '%') ++p;
  }
  return text;
}

// The engine's messages carry the line breaks and indentation of a message
// box; on the console they make one line, its lines joined by ": ".
static std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \r\n");
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \r\n");
  std::string line = text.substr(first, last - first + 1);
  for (size_t at; (at = line.find('\n')) != std::string::npos;) line.replace(at, 1, ": ");
  return line;
}

// The engine's texts for a file or directory it could not make, or could
// not delete to replace it, name neither; on the console the member's host
// path follows them, with the host's reason where the text gives none.
enum class NamelessText { None, CannotCreate, CannotDelete };

static NamelessText NamelessTextOf(const char* format, va_list args) {
  if (strcmp(format, "%s") != 0) return NamelessText::None;
  va_list look;
  va_copy(look, args);
  const char* text = va_arg(look, const char*);
  va_end(look);
  if (text == CannotCreateFileText || text == CannotCreateDirectoryText || text == DirectoryErrorText)
    return NamelessText::CannotCreate;
  return text == AccessDeniedText ? NamelessText::CannotDelete : NamelessText::None;
}

// The host path of a name below the directory extracted into; empty when
// the name leads nowhere there.
static std::string HostPathOf(const std::string& name) {
  char host[4096];
  std::string os2Path = "X:\\" + name;
  return EmuHostPath(os2Path.c_str(), host, sizeof host) ? host : "";
}

// A file standing where one of the member's directories must go (the
// member itself, when it is a directory) is the reason, whatever the call
// that failed on it said.
static std::string FileInTheWay(const std::string& name, bool isDirectory) {
  for (size_t at = name.find_first_of("\\/");; at = name.find_first_of("\\/", at + 1)) {
    if (at == std::string::npos && !isDirectory) return "";
    std::string level = HostPathOf(name.substr(0, at));
    struct stat status;
    if (!level.empty() && stat(level.c_str(), &status) == 0 && !S_ISDIR(status.st_mode)) return level;
    if (at == std::string::npos) return "";
  }
}

static std::string MemberHostPath(const char* name) {
  std::string path = HostPathOf(name);
  if (path.empty()) {
    path = std::string(InstallPath) + "/" + CodePageTextToUtf8(name, ConsoleCodePage);
    std::replace(path.begin() + static_cast<long>(strlen(InstallPath)), path.end(), '\\', '/');
  }
  return path;
}

// After a failed delete the last call was the one for a directory, whose
// reason need not be the file's: the path alone follows the engine's
// "Access denied".
static std::string WhatFailed(NamelessText kind, int error) {
  char name[OutputNameSize];
  BuildOutputName(name, &BlockHeader);
  if (kind == NamelessText::CannotDelete) return " (" + MemberHostPath(name) + ")";
  std::string blocking = FileInTheWay(name, (BlockHeader.Attributes & AttributeDirectory) != 0);
  if (!blocking.empty()) return " (" + blocking + " is a file, where a directory must be)";
  return " (" + MemberHostPath(name) + (error ? std::string(": ") + strerror(error) : "") + ")";
}

static int ShowError(const char* format, ...) {
  int error = errno;
  va_list args;
  va_start(args, format);
  NamelessText kind = NamelessTextOf(format, args);
  std::string text = Trimmed(Format(format, args));
  va_end(args);
  if (kind != NamelessText::None) text += WhatFailed(kind, error);
  AbortReason = ReasonError;
  InstallState = StateAborted;
  ConsoleErrors++;
  ProgressClear();
  fprintf(stderr, "%s: %s\n", ConsoleCommand, text.c_str());
  return 1;
}

static unsigned AskOnTerminal(const std::string& question) {
  for (;;) {
    fprintf(stderr, "%s [y]es, [n]o, [a]ll, [c]ancel: ", question.c_str());
    fflush(stderr);
    std::string line;
    if (!std::getline(std::cin, line)) return OverwriteNo;
    switch (line.empty() ? 0 : line[0]) {
      case 'y': case 'Y': return OverwriteYes;
      case 'n': case 'N': return OverwriteNo;
      case 'a': case 'A': return OverwriteAll;
      case 'c': case 'C': return OverwriteCancel;
    }
  }
}

// -y and -n answer the questions about existing files; a missing volume can
// only be put in place by someone at the terminal, so without one the answer
// is No (asking again would never end).
static unsigned Answer(const std::string& question, bool aboutVolume) {
  if (!aboutVolume && ConsoleAnswers == ConsoleAnswer::All) return OverwriteAll;
  if (!aboutVolume && ConsoleAnswers == ConsoleAnswer::None) return OverwriteNo;
  if (!isatty(STDIN_FILENO)) {
    // Said in full once; the files kept after it are named alone.
    const char* hint = ConsoleUnanswered++ ? "" : " (no terminal to ask; -y or -n answer for existing files)";
    fprintf(stderr, "%s: %s No%s\n", ConsoleCommand, question.c_str(), hint);
    return OverwriteNo;
  }
  return AskOnTerminal(question);
}

static unsigned Ask(bool aboutVolume, const std::string& question) {
  ProgressClear();
  unsigned answer = Answer(question, aboutVolume);
  if (answer == OverwriteCancel) {
    AbortReason = ReasonUserAbort;
    InstallState = StateAborted;
  }
  return answer;
}

// The engine joins the destination and the member's name with '\\' as
// OS/2 does; the file asked about is a host file, named with '/' alone.
static unsigned AskOverwrite(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string question = Format(format, args);
  va_end(args);
  std::replace(question.begin(), question.end(), '\\', '/');
  return Ask(false, question);
}

// The volume is named by its host path, in UTF-8 already.
static unsigned AskNextVolume(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string question = Printed(format, args);
  va_end(args);
  return Ask(true, question);
}

static int WriteNoLog(const char*, ...) { return 1; }
static void ShowNoProgress(void) {}

// The engine looks for a break between chunks of a member: the moment to
// bring the progress line up to date with the archive bytes read.
static int TakeBreakShowingProgress(void) {
  if (SelfFile) ProgressUpdate(static_cast<uint64_t>(std::max(0L, ftell(SelfFile) - ArchiveStart)));
  return TakeInterrupt();
}

const EngineHost ConsoleHost = {ShowError,      AskOverwrite,             AskNextVolume, WriteNoLog,
                                ShowNoProgress, TakeBreakShowingProgress, nullptr,       nullptr, nullptr};
