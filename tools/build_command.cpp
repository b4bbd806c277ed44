// tarven build INSTALLER.toml [-o FILE]: makes an installer from its
// description, with the installer program found beside this one.
#include <filesystem>
#include <iostream>

#include "builder/installerfile.h"
#include "builder/makeinstaller.h"
#include "tools/commands.h"
#include "tools/progress.h"
#include "tools/reference.h"
#include "tools/verbosity.h"

namespace fs = std::filesystem;

namespace {

// Beside this program in the build tree; where make install puts it
// otherwise.
fs::path StubBesideThisProgram() {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  // Without a readable link the search starts from the current directory instead.
  fs::path bin = error ? fs::path(".") : self.parent_path();
  fs::path installed = bin / TARVEN_STUB_FROM_BIN / "tarven-stub";
  // The installed path is taken only when it exists and the one beside the program does not; with
  // neither there, the path beside the program is returned, unchecked.
  return fs::exists(bin / "tarven-stub") || !fs::exists(installed) ? bin / "tarven-stub" : installed;
}

struct BuildArguments {
  std::string toml;
  std::string output;
  std::string stub;
  int level = 5;
  // 0 stands for not given: the option's range check refuses a typed 0.
  int jobs = 0;
  bool store = false;
  bool noSolid = false;
};

// Each package as the installer file holds it.
void ListPackages(const std::string& installer) {
  // Read back from the finished file, so the list shows what was written, not what was asked for.
  InstallerContents contents = ReadInstallerFile(installer);
  for (size_t k = 0; k < contents.packages.size(); ++k) {
    const PackageArchive& p = contents.packages[k];
    std::cout << "  " << k << "  " << p.name << ": " << p.memberCount << " member(s), archive of " << p.size
              << " bytes\n";
  }
}

int RunBuild(const BuildArguments& args) {
  MakeInstallerOptions options;
  options.stub = args.stub.empty() ? StubBesideThisProgram() : fs::path(args.stub);
  // The default lands beside the description: apps/setup.toml gives apps/setup.exe.
  options.output = args.output.empty() ? fs::path(args.toml).replace_extension(".exe") : fs::path(args.output);
  options.archive.level = args.level;
  options.archive.store = args.store;
  options.archive.solid = !args.noSolid;
  options.jobs = args.jobs;
  // The total is unknown when the progress starts, hence the 0 there; each report brings it along,
  // and it is set first so that the bytes done are measured against it.
  options.progress = [](uint64_t done, uint64_t total) {
    ProgressSetTotal(total);
    ProgressUpdate(done);
  };
  try {
    ProgressStart("compressing", 0);
    MakeInstallerReport report = MakeInstaller(args.toml, options);
    // The progress line is ended before warnings and results are printed, so that they don't run
    // into it.
    ProgressEnd();
    for (const std::string& warning : report.warnings) std::cerr << "tarven build: warning: " << warning << "\n";
    if (ToolVerbosity == Verbosity::Verbose) ListPackages(options.output.string());
    if (ToolVerbosity != Verbosity::Quiet)
      std::cout << options.output.string() << ": " << report.packages << " package(s), " << report.members
                << " member(s), " << report.bytes << " bytes\n";
    return 0;
  } catch (const std::exception& e) {
    // An exception from the listing comes after the ProgressEnd above, so ProgressEnd must bear a
    // second call.
    ProgressEnd();
    std::cerr << "tarven build: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace

void AddBuildCommand(CLI::App& app) {
  // The options keep references to these fields and the callback runs during parsing, after this
  // function has returned; the callback's copy of the pointer keeps them alive until then.
  auto args = std::make_shared<BuildArguments>();
  CLI::App* build = app.add_subcommand("build", "Make an installer from its TOML description");
  build->footer(ReferenceHelp("The description's keys", DescriptionKeys));
  build->add_option("INSTALLER.toml", args->toml, "The installer's description")->required();
  build->add_option("-o,--output", args->output, "The installer file (default: the description's name with .exe)");
  build->add_option("--stub", args->stub, "The installer program (default: the tarven-stub installed with tarven)");
  build->add_option("-l,--level", args->level, "Compression level 1 (fastest) to 9 (smallest)")
      ->check(CLI::Range(1, 9));
  build->add_option("-j,--jobs", args->jobs, "Packages compressed at once, at most 6 (default: one per core)")
      ->check(CLI::Range(1, 6));
  build->add_flag("--store", args->store, "Store the members without compressing them");
  build->add_flag("--no-solid", args->noSolid, "Give every member a dictionary of its own");
  AddVerbosityOptions(build, true);
  build->callback([args] {
    int code = RunBuild(*args);
    // The exception carries the code out of the parser to RunCommandLine, which returns it; a
    // callback that returns normally means 0.
    if (code) throw CLI::RuntimeError(code);
  });
}
