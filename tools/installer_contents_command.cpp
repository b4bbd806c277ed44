// tarven inspect FILE [--test] and tarven unpack FILE -d DIR: what an
// installer file carries, read as the installer reads it, with each
// package's archive decoded by the installer's own engine in place.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ace/engine.h"
#include "builder/installerfile.h"
#include "core/installstate.h"
#include "core/payload.h"
#include "platform/codepage.h"
#include "platform/emu.h"
#include "tools/ace_console.h"
#include "tools/commands.h"
#include "tools/engine_run.h"
#include "tools/verbosity.h"
#include "wizard/selfcheck.h"

namespace fs = std::filesystem;

namespace {

// What the engine's reports add up to for one package. RunPackage zeroes it, the report hooks fill
// it, and Inspect and Unpack read it after the run, so it has to be read before the next package
// starts.
struct PackageTally {
  int members = 0;
  int failed = 0;
  uint64_t unpacked = 0;
};
PackageTally Tally;

// The hook type carries no context argument, which is why the counts go to the shared Tally.
void CountMember(const MemberReportRecord* r) {
  Tally.members++;
  Tally.unpacked += r->UnpackedSize;
  // Counted before the aborted state is put back to running below: RunPackage looks at this count
  // as well as the engine's result, so a failed member still makes the package fail. An abort with
  // a nonzero EngineError is left standing.
  if (r->Outcome == MemberFailed) Tally.failed++;
  // A damaged member stops nothing: the rest are tested too.
  if (InstallState == StateAborted && EngineError == 0) InstallState = StateRunning;
}

void UnpackedMember(const MemberReportRecord* r) {
  CountMember(r);
  RestoreMemberStamp(r);
  if (ToolVerbosity == Verbosity::Verbose && r->Outcome == MemberPassed)
    printf("  %s\n", CodePageTextToUtf8(r->Name, ConsoleCodePage).c_str());
}

// The engine over one package's archive in mode; 0 when it went through.
int RunPackage(const std::string& file, const PackageArchive& package, int mode) {
  // Reset ahead of the early returns, so a package that is never opened shows 0 members and not
  // the figures of the one before it.
  Tally = PackageTally{};
  NextVolumeHook = nullptr;
  if (!package.fault.empty()) return 1;
  if (!ShowArchiveWindow(file, package.start, package.size)) return 1;
  // The conditional covers the whole || expression: a nonzero engine result or a single failed
  // member gives 1.
  return RunEngineOverWindow(file, mode, mode == ModeExtract ? UnpackedMember : CountMember) || Tally.failed ? 1 : 0;
}

// Ctrl+C, or Cancel at a question, stops the unpacking, not just its package.
bool StoppedByUser(void) { return EngineError == EngineStopped; }

// Each group of size fields of an object or CONFIG.SYS list as one line,
// its fields named by labels (an empty label prints the field alone).
void PrintGroups(const char* heading, const std::string& list, const std::vector<const char*>& labels) {
  std::vector<std::string> values = ListValues(list);
  if (values.empty()) return;
  printf("%s\n", heading);
  // The number of labels is the group size, so labels must not be empty or the loop would not
  // advance. With three labels and seven values the lines start at 0, 3 and 6, and the last one
  // holds a single field.
  for (size_t at = 0; at < values.size(); at += labels.size()) {
    std::string line;
    for (size_t f = 0; f < labels.size() && at + f < values.size(); ++f) {
      // An empty value takes its label with it: the shadow values "Editor", "", "Desktop" print as
      // "Editor  in Desktop".
      if (values[at + f].empty()) continue;
      if (!line.empty()) line += "  ";
      line += std::string(labels[f]) + (*labels[f] ? " " : "") + values[at + f];
    }
    printf("  %s\n", line.c_str());
  }
}

// CONFIG.SYS entries as the lines they become or extend.
void PrintConfigEntries(const InstallerFields& f) {
  std::vector<std::string> sets = ListValues(f.configSet), paths = ListValues(f.configPath);
  if (sets.empty() && paths.empty()) return;
  printf("CONFIG.SYS\n");
  // Groups of three: name, value and a flag that starts with '1' to replace. A trailing name
  // without a value is dropped, and a missing flag counts as "keeps": of five values, the second
  // group at 3 prints with "keeps".
  for (size_t at = 0; at + 1 < sets.size(); at += 3) {
    bool replaces = at + 2 < sets.size() && !sets[at + 2].empty() && sets[at + 2][0] == '1';
    printf("  SET %s=%s  (%s an existing definition)\n", sets[at].c_str(), sets[at + 1].c_str(),
           replaces ? "replaces" : "keeps");
  }
  // Pairs of variable and directory; an odd value at the end is ignored.
  for (size_t at = 0; at + 1 < paths.size(); at += 2)
    printf("  %s=...;%s;  (added to the path list)\n", paths[at].c_str(), paths[at + 1].c_str());
}

// The contents with their texts and package names as the host reads them.
bool ReadContents(const std::string& file, const char* who, InstallerContents* contents) {
  try {
    *contents = ReadInstallerFile(file);
    InstallerFields& f = contents->fields;
    for (std::string* text : {&f.product, &f.version, &f.title, &f.destination, &f.folders, &f.programs,
                              &f.shadows, &f.configSet, &f.configPath})
      *text = CodePageTextToUtf8(*text, contents->codePage);
    for (PackageArchive& package : contents->packages) package.name = CodePageTextToUtf8(package.name, contents->codePage);
    ConsoleCodePage = contents->codePage;
    return true;
  } catch (const std::exception& e) {
    fprintf(stderr, "%s: %s\n", who, e.what());
    return false;
  }
}

// The installer's own look at its file before it copies anything: the
// chain of records and the check values of its extension record. Empty
// when the installer would go on; else the damage in this command's words
// (packages counted from 0, as they are listed).
std::string DamageFound(const std::string& file, const InstallerContents& contents) {
  SelfFile = fopen(file.c_str(), "rb");
  if (!SelfFile) return std::string("it cannot be read again: ") + strerror(errno);
  char part[64] = "";
  int whole = LoadSettings() && InstallerFileIsWhole(part, sizeof part);
  fclose(SelfFile);
  SelfFile = nullptr;
  if (whole) return "";
  std::string damage = part[0] ? part : "settings";
  int package = 0;
  if (sscanf(part, "package %d", &package) == 1) {
    damage = "package " + std::to_string(package - 1);
    if (package >= 1 && static_cast<size_t>(package) <= contents.packages.size())
      damage += ", " + contents.packages[static_cast<size_t>(package - 1)].name;
  }
  return damage;
}

// What the installer would say of a damaged file, on standard error; true
// when it is whole.
bool TellDamage(const std::string& file, const InstallerContents& contents, const char* who) {
  std::string damage = DamageFound(file, contents);
  if (damage.empty()) return true;
  fprintf(stderr, "%s: %s is damaged (%s): its installer would refuse to copy anything\n", who, file.c_str(),
          damage.c_str());
  return false;
}

int Inspect(const std::string& file, bool test) {
  InstallerContents contents;
  if (!ReadContents(file, "tarven inspect", &contents)) return 1;
  const InstallerFields& f = contents.fields;
  printf("%s: installer of %ju bytes\n", file.c_str(), contents.fileSize);
  printf("product      %s\nversion      %s\ntitle        %s\ndestination  %s\n", f.product.c_str(),
         f.version.c_str(), f.title.c_str(), f.destination.c_str());
  printf("splash       %d x %d pixels, %s\n", f.splashWidth, f.splashHeight,
         contents.splashWidth ? "the distributor's picture" : "the installer's own");
  if (contents.iconWidth) printf("icon         %u x %u pixels, the distributor's\n", contents.iconWidth, contents.iconHeight);
  printf("packages     %zu\n", contents.packages.size());
  int damaged = 0;
  for (size_t k = 0; k < contents.packages.size(); ++k) {
    const PackageArchive& p = contents.packages[k];
    int status = RunPackage(file, p, test ? ModeTest : ModeList);
    const char* mark = p.required ? " (required)" : p.selected ? " (selected)" : "";
    printf("  %zu  %s%s: %d members, %ju bytes, archive of %ld bytes", k, p.name.c_str(), mark, Tally.members,
           static_cast<uintmax_t>(Tally.unpacked), p.size);
    if (!p.fault.empty()) printf(": DAMAGED, %s", p.fault.c_str());
    else if (status && Tally.failed) printf(": DAMAGED, %d of them failed", Tally.failed);
    else if (status) printf(": DAMAGED, the archive cannot be read past its member %d", Tally.members);
    else if (Tally.members != p.memberCount) {
      printf(": DAMAGED, its record counts %d members", p.memberCount);
      status = 1;
    }
    else if (test) printf(": all passed");
    printf("\n");
    if (status) damaged++;
  }
  if (contents.packageCount != static_cast<int32_t>(contents.packages.size())) {
    printf("the record counts %d packages but names %zu\n", contents.packageCount, contents.packages.size());
    damaged++;
  }
  PrintGroups("folders", f.folders, {"", "icon", "in", "id", "setup"});
  PrintGroups("programs", f.programs, {"", "file", "icon", "in", "id", "setup"});
  PrintGroups("shadows", f.shadows, {"", "of", "in"});
  PrintConfigEntries(f);
  fflush(stdout);
  if (!TellDamage(file, contents, "tarven inspect")) damaged++;
  return damaged ? 1 : 0;
}

// A directory name for the package: its index, '-' (which no package name
// holds) and its name with what a host name cannot hold put aside.
std::string PackageDirectory(size_t index, const std::string& name) {
  // The index keeps names apart that become equal here: "A/B" and "A_B" at 0 and 1 give "0-A_B"
  // and "1-A_B". It also turns a name such as ".." into an ordinary one, "2-..".
  std::string safe;
  for (char c : name) safe += c == '/' || c == '\\' || c == '\0' ? '_' : c;
  return std::to_string(index) + "-" + safe;
}

int Unpack(const std::string& file, const std::string& dir) {
  InstallerContents contents;
  if (!ReadContents(file, "tarven unpack", &contents)) return 1;
  // The packages are unpacked all the same: each archive's own checks tell
  // which of its members are sound.
  int status = TellDamage(file, contents, "tarven unpack") ? 0 : 1;
  std::string path = fs::absolute(file).string();
  // The members' host files are named in UTF-8 from the installer's code page.
  EmuUseNameCodePage(contents.codePage);
  for (size_t k = 0; k < contents.packages.size(); ++k) {
    const PackageArchive& p = contents.packages[k];
    fs::path target = fs::path(dir) / PackageDirectory(k, p.name);
    if (!p.fault.empty()) {
      fprintf(stderr, "tarven unpack: package %zu (%s): %s\n", k, p.name.c_str(), p.fault.c_str());
      status = 1;
      continue;
    }
    if (!EnterDirectory(target.string(), "tarven unpack")) return 1;
    int result = RunPackage(path, p, ModeExtract);
    RestoreDirectoryTimes();
    if (ToolVerbosity != Verbosity::Quiet || result)
      printf("%s: %d members%s\n", target.c_str(), Tally.members, result ? ", FAILED" : "");
    status |= result;
    if (StoppedByUser()) break;
  }
  return status;
}

// The command callbacks return nothing, so a nonzero exit status leaves them as an exception.
void Finish(int status) {
  if (status != 0) throw CLI::RuntimeError(status);
}

}  // namespace

void AddInspectCommands(CLI::App& app) {
  struct Arguments {
    std::string file;
    std::string dir = ".";
    bool test = false, yes = false, no = false;
  };
  auto args = std::make_shared<Arguments>();
  CLI::App* inspect = app.add_subcommand("inspect", "Show what an installer carries; --test decodes every package");
  inspect->add_option("FILE", args->file, "The installer file")->required();
  inspect->add_flag("--test", args->test, "Decode every member of every package and check it; exit 1 on damage");
  inspect->callback([args] {
    ConsoleCommand = "tarven inspect";
    Finish(Inspect(args->file, args->test));
  });

  CLI::App* unpack = app.add_subcommand("unpack", "Extract every package of an installer, a directory each");
  unpack->add_option("FILE", args->file, "The installer file")->required();
  unpack->add_option("-d,--directory", args->dir, "Where the packages' directories are made (default: here)");
  CLI::Option* all = unpack->add_flag("-y,--yes", args->yes, "Replace existing files without asking");
  unpack->add_flag("-n,--no", args->no, "Keep existing files without asking")->excludes(all);
  AddVerbosityOptions(unpack, true);
  unpack->callback([args] {
    ConsoleCommand = "tarven unpack";
    ConsoleAnswers = args->yes ? ConsoleAnswer::All : args->no ? ConsoleAnswer::None : ConsoleAnswer::Ask;
    Finish(Unpack(args->file, args->dir));
  });
}
