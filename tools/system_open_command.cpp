// tarven system open OBJECT-ID: the desktop's "open" of a program object.
// The object's program is started with its parameters on the same emulated
// system, and the tool ends with the program's exit code. The working
// directory must exist; the program starts, as every program on the
// emulated system does, at the boot drive's root (the host's directory is
// left alone, so that the relative names of the settings still hold).
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/emu.h"
#include "tools/commands.h"
#include "tools/objectlisting.h"
#include "tools/systemtext.h"
#include "core/installercodepage.h"

namespace fs = std::filesystem;

namespace {

struct ProgramObject {
  std::string program, parameters, directory;
};

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "tarven system open: %s\n", message.c_str());
  throw CLI::RuntimeError(1);
}

// One field of a line of EmuListObjects, its escapes undone.
std::string Unescaped(const std::string& field) {
  std::string text;
  for (size_t i = 0; i < field.size(); ++i) {
    char next = i + 1 < field.size() ? field[i + 1] : '\0';
    if (field[i] == '\\' && (next == 't' || next == 'n' || next == 'r')) {
      text += next == 't' ? '\t' : next == 'n' ? '\n' : '\r';
      ++i;
    } else {
      text += field[i];
    }
  }
  return text;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

int SameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The id as the objects hold it: typed in UTF-8, kept in the system's code
// page, and one id whatever the case of its letters, as the desktop takes it.
std::string IdKey(const std::string& id, unsigned codePage) { return CodePageCapitals(id, codePage); }


std::vector<std::string> ObjectLines() {
  std::string text;
  if (!ReadObjectListing(&text)) Fail(std::string("cannot read the desktop objects of ") + EmuSystemDir());
  return Split(text, '\n');
}

// The setup keywords that starting a program reads.
ProgramObject FindProgramObject(const std::string& objectId) {
  unsigned codePage = SystemCodePage();
  std::string wanted;
  if (!TypedInSystemCodePage(objectId, &wanted)) wanted.clear();
  for (const std::string& line : ObjectLines()) {
    std::vector<std::string> fields = Split(line, '\t');
    if (wanted.empty() || fields.size() < 5 || IdKey(Unescaped(fields[4]), codePage) != IdKey(wanted, codePage))
      continue;
    if (fields[0] != "WPProgram") Fail(objectId + " is a " + fields[0] + ", not a program object");
    ProgramObject object;
    for (const std::string& part : Split(Unescaped(fields[2]), ';')) {
      size_t equals = part.find('=');
      if (equals == std::string::npos) continue;
      std::string keyword = part.substr(0, equals), value = part.substr(equals + 1);
      if (SameName(keyword, "EXENAME")) object.program = value;
      if (SameName(keyword, "PARAMETERS")) object.parameters = value;
      if (SameName(keyword, "STARTUPDIR")) object.directory = value;
    }
    return object;
  }
  Fail("no object " + objectId + " on the desktop of " + EmuSystemDir());
}

// Split at blanks as a program's command line is; double quotes hold a
// parameter with blanks together.
std::vector<std::string> Parameters(const std::string& line) {
  std::vector<std::string> parameters;
  std::string current;
  bool quoted = false, any = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) parameters.push_back(current);
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  if (any) parameters.push_back(current);
  return parameters;
}

std::string HostPath(const std::string& os2Path) {
  char host[4096];
  return EmuHostPath(os2Path.c_str(), host, sizeof host) ? host : "";
}

// The system's own files carry no mode bits; whatever the shell runs is a
// program to the host as well.
void MakeRunnable(const std::string& host) {
  struct stat status;
  if (stat(host.c_str(), &status) == 0 && !(status.st_mode & S_IXUSR)) chmod(host.c_str(), status.st_mode | S_IXUSR);
}

int RunProgram(const ProgramObject& object, const std::string& objectId) {
  std::string program = HostPath(object.program);
  if (object.program.empty() || program.empty() || !fs::is_regular_file(program))
    Fail("the program \"" + ShownFromSystem(object.program) + "\" of " + objectId + " does not exist");
  if (!object.directory.empty() && !fs::is_directory(HostPath(object.directory)))
    Fail("the working directory \"" + ShownFromSystem(object.directory) + "\" of " + objectId + " does not exist");
  MakeRunnable(program);
  std::vector<std::string> words = Parameters(object.parameters);
  words.insert(words.begin(), program);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::string system = fs::absolute(EmuSystemDir()).string();
  std::fflush(nullptr);
  pid_t child = fork();
  if (child < 0) Fail("cannot start " + ShownFromSystem(object.program) + ": " + std::strerror(errno));
  if (child == 0) {
    setenv("TARVEN_SYSTEM", system.c_str(), 1);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

void AddOpenCommand(CLI::App& system, const std::shared_ptr<std::string>& systemDir) {
  auto objectId = std::make_shared<std::string>();
  CLI::App* open = system.add_subcommand("open", "Open a program object as the desktop does: start its program");
  open->add_option("OBJECT-ID", *objectId, "The object's id, e.g. \"<UNINSTALL_Sample>\"")->required();
  open->callback([objectId, systemDir] {
    if (!systemDir->empty()) EmuUseSystem(systemDir->c_str());
    if (!fs::exists(fs::path(EmuSystemDir()) / "system.conf"))
      Fail(std::string("no system in ") + EmuSystemDir() + " (make one with: tarven system init)");
    int code = RunProgram(FindProgramObject(*objectId), *objectId);
    if (code != 0) throw CLI::RuntimeError(code);
  });
}
