#include "tools/ace_console.h"

#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "ace/driver.h"
#include "ace/userbreak.h"
#include "core/installstate.h"
#include "platform/codepage.h"
#include "tools/progress.h"

ConsoleAnswer ConsoleAnswers = ConsoleAnswer::Ask;
int ConsoleErrors = 0;
const char* ConsoleCommand = "tarven ace";
unsigned ConsoleCodePage = NoCodePage;

// A text the engine puts in a message: the archive's path and the
// directory extracted into are the host's, in UTF-8 already; a member's
// name, alone or behind that directory, is in the archive's code page.
static std::string ShownArgument(const char* text) {
  if (text == ArchiveName) return text;
  size_t directory = strlen(InstallPath);
  if (directory == 0 || strncmp(text, InstallPath, directory) != 0) directory = 0;
  return std::string(text, directory) + CodePageTextToUtf8(text + directory, ConsoleCodePage);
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
// box; on the console they make one line.
static std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \r\n");
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \r\n");
  return text.substr(first, last - first + 1);
}

static int ShowError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = Format(format, args);
  va_end(args);
  AbortReason = ReasonError;
  InstallState = StateAborted;
  ConsoleErrors++;
  ProgressClear();
  fprintf(stderr, "%s: %s\n", ConsoleCommand, Trimmed(text).c_str());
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
    fprintf(stderr, "%s: %s No (no terminal to ask; -y or -n answer for existing files)\n", ConsoleCommand,
            question.c_str());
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
