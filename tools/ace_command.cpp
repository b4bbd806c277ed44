// tarven ace l|t|x: list, test and extract ACE archives with the installer's
// own engine, the archive window spanning the whole file.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "ace/engine.h"
#include "builder/installerfile.h"
#include "core/installstate.h"
#include "platform/codepage.h"
#include "platform/emu.h"
#include "tools/ace_console.h"
#include "tools/codepage_option.h"
#include "tools/commands.h"
#include "tools/engine_run.h"
#include "tools/progress.h"
#include "tools/verbosity.h"

namespace {

struct Tally {
  int Members = 0;
  int Failed = 0;
};
Tally Counted;

// The next volume lies beside the first; its extension may be in small letters.
int OpenNextVolume(const char* name) {
  std::string path = name;
  if (!std::filesystem::exists(path)) {
    size_t period = path.rfind('.');
    for (size_t k = period; k < path.size(); k++) path[k] = static_cast<char>(tolower(path[k]));
  }
  return std::filesystem::exists(path) && ShowArchiveWindow(path, 0, -1) ? 1 : 0;
}

// The member's name in UTF-8, from the archive's code page.
std::string ShownName(const MemberReportRecord* r) {
  return CodePageTextToUtf8(r->Name, ConsoleCodePage) + (r->IsDirectory ? "\\" : "");
}

const char* MethodName(int method) {
  static char other[16];
  if (method == 0) return "stored";
  if (method == 1) return "lz77";
  snprintf(other, sizeof other, "method %d", method);
  return other;
}

void ListHeader() { printf("%12s  %12s  %-9s %-8s  %s\n", "Unpacked", "Packed", "Method", "CRC-32", "Name"); }

// The header comes with the first member, so that a file that is no
// archive at all gets its error line and nothing else.
void ListMember(const MemberReportRecord* r) {
  if (Counted.Members++ == 0) ListHeader();
  printf("%12u  %12u  %-9s %08x  %s\n", r->UnpackedSize, r->PackedSize, MethodName(r->Method), r->Crc,
         ShownName(r).c_str());
}

// Every member is tested, also after one has failed.
void TestedMember(const MemberReportRecord* r) {
  Counted.Members++;
  bool passed = r->Outcome == MemberPassed;
  if (!passed) Counted.Failed++;
  ProgressClear();
  if (!passed || ToolVerbosity != Verbosity::Quiet) printf("%-7s %s\n", passed ? "OK" : "FAILED", ShownName(r).c_str());
  if (InstallState == StateAborted && EngineError == 0) InstallState = StateRunning;
}

void ExtractedMember(const MemberReportRecord* r) {
  Counted.Members++;
  RestoreMemberStamp(r);
  ProgressClear();
  if (r->Outcome == MemberPassed && ToolVerbosity != Verbosity::Quiet)
    printf("  %s\n", CodePageTextToUtf8(r->Name, ConsoleCodePage).c_str());
  if (r->Outcome == MemberFailed) Counted.Failed++;
}

// Why the archive's window could not be shown: the system's reason, or a
// file too short or too long for one.
int CannotRead(const std::string& archive) {
  std::error_code error;
  FILE* file = std::filesystem::is_directory(archive, error) ? nullptr : fopen(archive.c_str(), "rb");
  std::string why = file ? "it is longer than 2 GiB or cannot be sought in"
                         : std::filesystem::is_directory(archive, error) ? "it is a directory" : strerror(errno);
  if (file) fclose(file);
  fprintf(stderr, "tarven ace: cannot read %s: %s\n", archive.c_str(), why.c_str());
  return 1;
}

// An installer file is no archive, but it carries one per package.
void PointAtInspect(const std::string& file) {
  try {
    ReadInstallerFile(file);
    fprintf(stderr, "tarven ace: %s is an installer: tarven inspect and tarven unpack look inside it\n",
            file.c_str());
  } catch (const std::exception&) {
  }
}

// Runs the engine over the archive; the result is the exit status.
int RunEngine(const std::string& archive, int mode, void (*hook)(const MemberReportRecord*)) {
  if (!ShowArchiveWindow(archive, 0, -1)) return CannotRead(archive);
  Counted = Tally{};
  NextVolumeHook = OpenNextVolume;
  int status = RunEngineOverWindow(archive, mode, hook) || Counted.Failed ? 1 : 0;
  if (status && Counted.Members == 0) PointAtInspect(archive);
  return status;
}

// An archive that cannot be read gets its one error line, no listing.
int List(const std::string& archive) {
  if (!ShowArchiveWindow(archive, 0, -1)) return CannotRead(archive);
  int status = RunEngine(archive, ModeList, ListMember);
  if (Counted.Members == 0 && status != 0) return status;
  if (Counted.Members == 0) ListHeader();
  printf("%d members%s\n", Counted.Members, status ? ", the archive cannot be read past them" : "");
  return status;
}

int Test(const std::string& archive) {
  if (!ShowArchiveWindow(archive, 0, -1)) return CannotRead(archive);
  int status = RunEngine(archive, ModeTest, TestedMember);
  if (ToolVerbosity == Verbosity::Quiet) return status;
  // Members that passed before the archive ended in damage are no archive
  // that passed.
  if (status == 0) printf("%d members tested, all passed\n", Counted.Members);
  else if (Counted.Failed) printf("%d members tested, %d failed\n", Counted.Members, Counted.Failed);
  else printf("%d members tested, the archive cannot be read past them\n", Counted.Members);
  return status;
}

int Extract(const std::string& archive, const std::string& dir) {
  if (!ShowArchiveWindow(archive, 0, -1)) return CannotRead(archive);
  std::string path = std::filesystem::absolute(archive).string();
  // The host's files are named in UTF-8 from the archive's code page.
  EmuUseNameCodePage(ConsoleCodePage);
  if (!EnterDirectory(dir, "tarven ace")) return 1;
  int status = RunEngine(path, ModeExtract, ExtractedMember);
  RestoreDirectoryTimes();
  return status;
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
  static unsigned codePage = DefaultCodePage;
  const char* namesIn = "Code page of the members' names: 437, 850 (the default), 852, 857, 860, 863, 865 or 866";

  CLI::App* list = ace->add_subcommand("l", "List the members: sizes, method, CRC-32 and name");
  list->add_option("archive", archive, "The archive")->required();
  AddCodePageOption(list, &codePage, namesIn);
  list->callback([] {
    ConsoleCodePage = codePage;
    Finish(List(archive));
  });

  CLI::App* test = ace->add_subcommand("t", "Decode every member and check its CRC-32");
  test->add_option("archive", archive, "The archive")->required();
  AddCodePageOption(test, &codePage, namesIn);
  AddVerbosityOptions(test, false);
  test->callback([] {
    ConsoleCodePage = codePage;
    Finish(Test(archive));
  });

  CLI::App* extract = ace->add_subcommand("x", "Extract the members with their paths");
  extract->add_option("archive", archive, "The archive (later volumes are found beside it)")->required();
  extract->add_option("-d,--directory", dir, "Directory to extract into (default: the current one)");
  CLI::Option* all = extract->add_flag("-y,--yes", yes, "Replace existing files without asking");
  extract->add_flag("-n,--no", no, "Keep existing files without asking")->excludes(all);
  AddCodePageOption(extract, &codePage, namesIn);
  AddVerbosityOptions(extract, false);
  extract->callback([] {
    ConsoleCodePage = codePage;
    ConsoleAnswers = yes ? ConsoleAnswer::All : no ? ConsoleAnswer::None : ConsoleAnswer::Ask;
    Finish(Extract(archive, dir));
  });

  AddAceCreateCommand(*ace);
}
