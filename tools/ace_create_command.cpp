// tarven ace a ARCHIVE PATH...: writes an ACE 1.0 archive of files and
// directories as the installer's archives are written.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>

#include "builder/codepagetext.h"
#include "builder/collect.h"
#include "builder/makeinstaller.h"
#include "platform/codepage.h"
#include "tools/codepage_option.h"
#include "tools/commands.h"
#include "tools/progress.h"
#include "tools/verbosity.h"

namespace fs = std::filesystem;

namespace {

struct CreateArguments {
  std::string archive;
  std::vector<std::string> paths;
  int level = 5;
  bool store = false;
  bool noSolid = false;
  bool force = false;
  int jobs = 0;
  unsigned codePage = DefaultCodePage;  // of the stored names
};

// Pieces of a long member are parsed on this many threads at most: each
// holds its piece, its history and its tables, some 16 MB.
constexpr unsigned MaxThreads = 6;

int RunCreate(const CreateArguments& args) {
  // The archive is written whole, so an existing one would lose every
  // member not named again: it is replaced only when asked for.
  std::error_code error;
  if (fs::is_directory(args.archive, error)) {
    std::cerr << "tarven ace a: " << args.archive << " is a directory; name the archive file to write\n";
    return 1;
  }
  if (!args.force && fs::exists(args.archive, error)) {
    std::cerr << "tarven ace a: " << args.archive
              << " exists; members are not added to an archive, give --force to replace it\n";
    return 1;
  }
  // An archive written into one of the directories it is made of is no
  // member of itself.
  PassOverInWalks(args.archive);
  try {
    AceOptions options;
    options.level = args.level;
    options.store = args.store;
    options.solid = !args.noSolid;
    unsigned wanted = args.jobs > 0 ? static_cast<unsigned>(args.jobs) : std::max(1u, std::thread::hardware_concurrency());
    options.threads = std::min(wanted, MaxThreads);
    options.dosTime = std::min(DosTimeOf(fs::file_time_type::clock::now()), LatestMemberTime());
    // The paths are walked as the archive is written, one member at a time;
    // a first walk by name finds a fault (a name the code page cannot hold
    // among them) before anything is written and gives the progress line
    // its total.
    auto walker = [&args](size_t& path, std::unique_ptr<PathWalk>& walk) {
      return [&args, &path, &walk](AceMember& member) {
        for (;;) {
          if (walk && walk->Next(member)) {
            member.name = CodePageMemberName(member.name, args.codePage, CodePageChosenIn::CommandLine);
            return true;
          }
          if (path == args.paths.size()) return false;
          walk = std::make_unique<PathWalk>(args.paths[path++]);
        }
      };
    };
    size_t path = 0;
    std::unique_ptr<PathWalk> walk;
    uint64_t total = 0;
    auto survey = walker(path, walk);
    for (AceMember member; survey(member);) total += MemberSize(member);
    path = 0;
    walk.reset();
    ProgressStart("compressing", total);
    options.progress = ProgressUpdate;
    size_t members = 0;
    uint64_t bytes = 0;
    WriteFileThrough(args.archive,
                     fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read,
                     [&](std::FILE* file) {
                       FileOutput out(file);
                       members = WriteAceArchive(walker(path, walk), options, out);
                       bytes = out.Size();
                     });
    ProgressEnd();
    if (ToolVerbosity != Verbosity::Quiet)
      std::cout << args.archive << ": " << members << " member(s), " << bytes << " bytes\n";
    return 0;
  } catch (const std::exception& e) {
    ProgressEnd();
    std::cerr << "tarven ace a: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace

void AddAceCreateCommand(CLI::App& ace) {
  auto args = std::make_shared<CreateArguments>();
  CLI::App* create = ace.add_subcommand("a", "Create an archive of files and directories");
  create->add_option("ARCHIVE", args->archive, "The archive to write")->required();
  create->add_option("PATH", args->paths, "Files and directories to put in it")->required();
  create->add_option("-l,--level", args->level, "Compression level 1 (fastest) to 9 (smallest)")
      ->check(CLI::Range(1, 9));
  create->add_flag("--store", args->store, "Store the members without compressing them");
  create->add_flag("--no-solid", args->noSolid, "Give every member a dictionary of its own");
  create->add_flag("-f,--force", args->force, "Replace the archive when it exists");
  create->add_option("-j,--jobs", args->jobs, "Pieces of a long member compressed at once, at most 6 (default: one per core)")
      ->check(CLI::Range(1, 6));
  AddCodePageOption(create, &args->codePage,
                    "Code page the names are stored in: 437, 850 (the default), 852, 857, 860, 863, 865 or 866");
  AddVerbosityOptions(create, false);
  create->callback([args] {
    int code = RunCreate(*args);
    if (code) throw CLI::RuntimeError(code);
  });
}
