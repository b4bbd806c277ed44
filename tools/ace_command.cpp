// tarven ace l|t|x: list, test and extract ACE archives with the installer's
// own engine, the archive window spanning the whole file.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "ace/engine.h"
#include "core/installstate.h"
#include "platform/dos.h"
#include "platform/emu.h"
#include "tools/ace_console.h"
#include "tools/commands.h"

namespace {

// The drive that stands for the extraction directory.
constexpr char ExtractDrive = 'X';

struct Tally {
  int Members = 0;
  int Failed = 0;
};
Tally Counted;

// Shows the file at path through the archive window, whole.
bool ShowWholeFile(const std::string& path) {
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return false;
  fseek(file, 0, SEEK_END);
  long size = ftell(file);
  if (size < 0 || size > INT32_MAX) {
    fclose(file);
    return false;
  }
  if (SelfFile) fclose(SelfFile);
  SelfFile = file;
  ArchiveStart = 0;
  ArchiveSize = static_cast<int32_t>(size);
  return true;
}

// The next volume lies beside the first; its extension may be in small letters.
int OpenNextVolume(const char* name) {
  std::string path = name;
  if (!std::filesystem::exists(path)) {
    size_t period = path.rfind('.');
    for (size_t k = period; k < path.size(); k++) path[k] = static_cast<char>(tolower(path[k]));
  }
  return std::filesystem::exists(path) && ShowWholeFile(path) ? 1 : 0;
}

std::string ShownName(const MemberReportRecord* r) {
  return std::string(r->Name) + (r->IsDirectory ? "\\" : "");
}

const char* MethodName(int method) {
  static char other[16];
  if (method == 0) return "stored";
  if (method == 1) return "lz77";
  snprintf(other, sizeof other, "method %d", method);
  return other;
}

void ListMember(const MemberReportRecord* r) {
  Counted.Members++;
  printf("%12u  %12u  %-9s %08x  %s\n", r->UnpackedSize, r->PackedSize, MethodName(r->Method), r->Crc,
         ShownName(r).c_str());
}

// Every member is tested, also after one has failed.
void TestedMember(const MemberReportRecord* r) {
  Counted.Members++;
  bool passed = r->Outcome == MemberPassed;
  if (!passed) Counted.Failed++;
  printf("%-7s %s\n", passed ? "OK" : "FAILED", ShownName(r).c_str());
  if (InstallState == StateAborted && EngineError == 0) InstallState = StateRunning;
}

void ExtractedMember(const MemberReportRecord* r) {
  Counted.Members++;
  if (r->Outcome == MemberPassed) printf("  %s\n", r->Name);
  if (r->Outcome == MemberFailed) Counted.Failed++;
}

// Runs the engine over the archive; the result is the exit status.
int RunEngine(const std::string& archive, int mode, void (*hook)(const MemberReportRecord*)) {
  if (!ShowWholeFile(archive)) {
    fprintf(stderr, "tarven ace: cannot read %s\n", archive.c_str());
    return 1;
  }
  Counted = Tally{};
  ConsoleErrors = 0;
  SetEngineHost(&ConsoleHost);
  InstallState = StateRunning;
  AbortReason = ReasonNone;
  NextVolumeHook = OpenNextVolume;
  MemberHook = hook;
  ResetEngine();
  ExtractArchive(archive.c_str(), mode);
  if (EngineError == EngineNoNextVolume) fprintf(stderr, "tarven ace: the next volume was not found\n");
  fclose(SelfFile);
  SelfFile = nullptr;
  return ConsoleErrors || EngineError || Counted.Failed ? 1 : 0;
}

int List(const std::string& archive) {
  printf("%12s  %12s  %-9s %-8s  %s\n", "Unpacked", "Packed", "Method", "CRC-32", "Name");
  int status = RunEngine(archive, ModeList, ListMember);
  printf("%d members\n", Counted.Members);
  return status;
}

int Test(const std::string& archive) {
  int status = RunEngine(archive, ModeTest, TestedMember);
  if (status == 0) printf("%d members tested, all passed\n", Counted.Members);
  else printf("%d members tested, %d failed\n", Counted.Members, Counted.Failed);
  return status;
}

// Below dir (made when it does not exist yet), which becomes drive X: of the
// emulated system and its current directory.
bool EnterDirectory(const std::string& dir) {
  std::error_code error;
  std::filesystem::path host = std::filesystem::absolute(dir, error);
  if (!error && !std::filesystem::exists(host, error)) std::filesystem::create_directories(host, error);
  if (error || !std::filesystem::is_directory(host) || !EmuMapDrive(ExtractDrive, host.c_str())) {
    fprintf(stderr, "tarven ace: %s is not a directory to extract into\n", dir.c_str());
    return false;
  }
  if (DosSetDefaultDisk(ExtractDrive - 'A' + 1) != NO_ERROR || DosSetCurrentDir("\\") != NO_ERROR) {
    fprintf(stderr, "tarven ace: cannot make %s the current directory\n", dir.c_str());
    return false;
  }
  snprintf(InstallPath, sizeof InstallPath, "%s", host.c_str());
  return true;
}

int Extract(const std::string& archive, const std::string& dir) {
  std::string path = std::filesystem::absolute(archive).string();
  if (!EnterDirectory(dir)) return 1;
  return RunEngine(path, ModeExtract, ExtractedMember);
}

// CLI11 ends the program with the status of a RuntimeError.
void Finish(int status) {
  if (status != 0) throw CLI::RuntimeError(status);
}

}  // namespace

void AddAceCommand(CLI::App& app) {
  CLI::App* ace = app.add_subcommand("ace", "List, test, extract and create ACE archives");
  ace->require_subcommand(1);

  static std::string archive, dir = ".";
  static bool yes = false, no = false;

  CLI::App* list = ace->add_subcommand("l", "List the members: sizes, method, CRC-32 and name");
  list->add_option("archive", archive, "The archive")->required();
  list->callback([] { Finish(List(archive)); });

  CLI::App* test = ace->add_subcommand("t", "Decode every member and check its CRC-32");
  test->add_option("archive", archive, "The archive")->required();
  test->callback([] { Finish(Test(archive)); });

  CLI::App* extract = ace->add_subcommand("x", "Extract the members with their paths");
  extract->add_option("archive", archive, "The archive (later volumes are found beside it)")->required();
  extract->add_option("-d,--directory", dir, "Directory to extract into (default: the current one)");
  CLI::Option* all = extract->add_flag("-y,--yes", yes, "Replace existing files without asking");
  extract->add_flag("-n,--no", no, "Keep existing files without asking")->excludes(all);
  extract->callback([] {
    ConsoleAnswers = yes ? ConsoleAnswer::All : no ? ConsoleAnswer::None : ConsoleAnswer::Ask;
    Finish(Extract(archive, dir));
  });

  AddAceCreateCommand(*ace);
}
