// tarven system: make an emulated OS/2 system, map its drives to host
// directories, show its drives, desktop objects and installed products,
// uninstall a product, and put back the files that stopped installations
// kept.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>

#include "platform/codepage.h"
#include "core/installstate.h"
#include "platform/dos.h"
#include "platform/emu.h"
#include "platform/runtime.h"
#include "platform/textwidth.h"
#include "system/bootdrive.h"
#include "system/keptfiles.h"
#include "system/logsections.h"
#include "core/exitcodes.h"
#include "system/producthistory.h"
#include "system/systemlock.h"
#include "system/uninstall.h"
#include "tools/commands.h"
#include "tools/objectlisting.h"
#include "tools/systemtext.h"
#include "core/installercodepage.h"

namespace fs = std::filesystem;

namespace {

// One object serves all the subcommands of this file: AddSystemCommand binds the command line to
// its fields, and the callbacks read them once parsing is over. A value set here is therefore what
// a command sees when its option was not given.
struct SystemOptions {
  std::string systemDir;  // --system
  std::string initDir;    // init's DIR
  unsigned codePage = 850;  // init's --codepage
  std::string boot = "C";
  std::string letter;
  std::string hostDir;
  std::string product;  // uninstall's PRODUCT
  std::string version;
  bool dryRun = false;
  bool unfinished = false;
  bool products = false;  // installed --products
  double waitSeconds = -1;  // --wait; below 0: for as long as it takes
};

// Throws instead of exiting, so the destructors of the callers still run; the 1 is the exit code
// that the exception carries.
[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "tarven system: %s\n", message.c_str());
  throw CLI::RuntimeError(1);
}

// "D", "d" or "D:" give 'D'.
char DriveLetter(const std::string& text) {
  // isalpha is undefined for negative values, and a byte of a UTF-8 character is one where char is
  // signed; hence the cast.
  bool letter = !text.empty() && std::isalpha(static_cast<unsigned char>(text[0]));
  // "D" and "D:" pass; an empty text, "7", "DE" and "D:\" are refused.
  if (!letter || text.size() > 2 || (text.size() == 2 && text[1] != ':'))
    Fail("not a drive letter: \"" + text + "\" (expected A to Z, e.g. D or D:)");
  return static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
}

// Must run before the first use of EmuSystemDir in a command. Without --system the choice is left
// as it stands.
void UseChosenSystem(const SystemOptions& options) {
  if (!options.systemDir.empty()) EmuUseSystem(options.systemDir.c_str());
}

// A directory counts as a system when it holds system.conf. The error code overload makes a
// directory that cannot be looked into count as none instead of throwing.
void RequireSystem() {
  std::error_code error;
  std::string dir = EmuSystemDir();
  if (!fs::exists(fs::path(dir) / "system.conf", error))
    Fail("no system in " + dir + " (make one with: tarven system init " + dir + ")");
}

// The one command here that does not call RequireSystem, since its system is yet to be made. DIR
// and --system may both be given if they name one place: "./os2" and "os2" agree once made
// absolute and normalized. The comparison is by spelling alone, as the directory need not exist
// yet.
void RunInit(const SystemOptions& options) {
  if (!options.initDir.empty() && !options.systemDir.empty() &&
      fs::absolute(options.initDir).lexically_normal() != fs::absolute(options.systemDir).lexically_normal())
    Fail("two system directories given: " + options.initDir + " and --system " + options.systemDir);
  std::string dir = !options.initDir.empty() ? options.initDir : options.systemDir;
  if (!dir.empty()) EmuUseSystem(dir.c_str());
  // The letter, the directory and the code page are all checked before EmuInitSystemInCodePage, so
  // a mistyped option is refused before the making starts.
  char boot = DriveLetter(options.boot);
  if (EmuDirHoldsOtherThings(EmuSystemDir()))
    Fail(std::string(EmuSystemDir()) + " holds other things and no system; give a new or empty directory");
  if (!IsKnownCodePage(options.codePage))
    Fail("--codepage " + std::to_string(options.codePage) + " is no OS/2 code page; give one of " +
         KnownCodePagesText);
  if (!EmuInitSystemInCodePage(EmuSystemDir(), boot, options.codePage))
    Fail(std::string("cannot make a system in ") + EmuSystemDir());
  std::printf("System %s, boot drive %c:\n", EmuSystemDir(), boot);
}

// The link is made under a temporary name and renamed into place, so the
// drive never goes missing when it is mapped again.
void RunDrive(const SystemOptions& options) {
  UseChosenSystem(options);
  RequireSystem();
  char letter = DriveLetter(options.letter);
  std::error_code error;
  // The target must be absolute: a relative link would be looked up from the drives directory, not
  // from where the user typed the command. canonical also fails for a path that does not exist.
  fs::path target = fs::canonical(options.hostDir, error);
  if (error || !fs::is_directory(target, error)) Fail("not a directory: " + options.hostDir);
  fs::path drives = fs::path(EmuSystemDir()) / "drives";
  // The links bear lower case names: drive D is drives/d.
  fs::path link = drives / std::string(1, static_cast<char>(std::tolower(letter)));
  // symlink_status looks at the link itself, not at what it points to, so a link whose directory
  // has vanished can still be mapped anew. Where nothing has the name yet, exists is false and the
  // mapping goes on.
  fs::file_status current = fs::symlink_status(link, error);
  if (fs::exists(current) && !fs::is_symlink(current))
    Fail(std::string("drive ") + letter + ": is a directory of the system itself (" + link.string() +
         "); it is not replaced by a link");
  // The results of this call and of the remove below are not looked at. If the drives directory
  // could not be made, creating the link in it fails too, and that error is checked.
  fs::create_directories(drives, error);
  // The process id keeps two commands running at once from sharing a temporary name. The remove
  // clears what an earlier process of the same id may have left, because a link cannot be created
  // over an existing name.
  fs::path temp = drives / (".link." + std::to_string(getpid()));
  fs::remove(temp, error);
  fs::create_directory_symlink(target, temp, error);
  if (!error) fs::rename(temp, link, error);
  if (error) {
    // Takes away the temporary link if the rename was what failed, so that it does not stay among
    // the drives.
    fs::remove(temp, error);
    Fail("cannot map drive " + std::string(1, letter) + ": to " + target.string());
  }
  std::printf("%c: -> %s\n", letter, target.c_str());
}

// A letter without a host directory prints nothing, which lets RunDrives simply try all of A to Z.
// A drive that has a directory but cannot be queried is still listed, as not ready.
void PrintDrive(char letter, char bootDrive) {
  char host[4096];
  if (!EmuDriveHostDir(letter, host, sizeof host)) return;
  std::error_code error;
  std::string where = host;
  if (fs::is_symlink(host, error)) where += " -> " + fs::read_symlink(host, error).string();
  const char* boot = letter == bootDrive ? "  (boot drive)" : "";
  FSALLOCATE space;
  // DosQueryFSInfo counts drives from 1 for A, so 'C' - 'A' + 1 gives 3.
  if (DosQueryFSInfo(static_cast<ULONG>(letter - 'A' + 1), FSIL_ALLOC, &space, sizeof space) != NO_ERROR) {
    std::printf("%c: not ready  %s%s\n", letter, where.c_str(), boot);
    return;
  }
  // The cast stands before the first multiplication so that the whole product is computed in 64
  // bits: 2,000,000 units of 8 sectors of 512 bytes are 8,192,000,000 bytes, more than 32 bits
  // hold.
  unsigned long long bytes =
      (unsigned long long)space.cUnitAvail * space.cSectorUnit * space.cbSector;
  std::printf("%c: %llu bytes free  %s%s\n", letter, bytes, where.c_str(), boot);
}

void RunDrives(const SystemOptions& options) {
  UseChosenSystem(options);
  RequireSystem();
  char boot = QueryBootDrive();
  for (char letter = 'A'; letter <= 'Z'; ++letter) PrintDrive(letter, boot);
}

// The listing is in the system's code page but for its tabs and escapes,
// which are ASCII in every page.
void RunObjects(const SystemOptions& options) {
  UseChosenSystem(options);
  RequireSystem();
  std::string text;
  // The listing is read whole before anything is printed, so a failed read leaves no partial list
  // on stdout.
  if (!ReadObjectListing(&text)) Fail(std::string("cannot read the desktop objects of ") + EmuSystemDir());
  std::fputs(CodePageTextToUtf8(text, SystemCodePage()).c_str(), stdout);
}

// text (UTF-8) with blanks behind it up to width columns, as a terminal
// shows it: a wide character takes two, a combining mark none.
std::string Padded(const std::string& text, size_t width) {
  size_t cells = TextCells(text);
  // The comparison guards an unsigned subtraction that would wrap to a huge count. "PRODUCT" in a
  // width of 10 gets three blanks; a text wider than the column is returned uncut. A printf width
  // would count bytes, not columns.
  return text + std::string(width > cells ? width - cells : 0, ' ');
}

// Works in two passes, because the column widths are known only after the last row: the first
// converts and measures the texts, the second prints them.
void PrintInstalled(const std::vector<LogSection>& sections) {
  unsigned codePage = SystemCodePage();
  struct Row {
    std::string product, version, destination;
  };
  std::vector<Row> rows;
  // 7 is the length of both headings, PRODUCT and VERSION, so a column is never narrower than its
  // heading.
  size_t productWidth = 7, versionWidth = 7;
  for (const LogSection& section : sections) {
    const std::string& destination = section.destination;
    rows.push_back({CodePageTextToUtf8(section.product, codePage), CodePageTextToUtf8(section.version, codePage),
                    destination.empty() ? "-" : CodePageTextToUtf8(destination, codePage)});
    productWidth = std::max(productWidth, TextCells(rows.back().product));
    versionWidth = std::max(versionWidth, TextCells(rows.back().version));
  }
  std::printf("%s  %s  %-11s  %s\n", Padded("PRODUCT", productWidth).c_str(), Padded("VERSION", versionWidth).c_str(),
              "STATE", "DESTINATION");
  // rows and sections run in parallel, one row per section in the same order; the state is taken
  // from sections by the same index.
  for (size_t k = 0; k < rows.size(); ++k)
    std::printf("%s  %s  %-11s  %s\n", Padded(rows[k].product, productWidth).c_str(),
                Padded(rows[k].version, versionWidth).c_str(), SectionStateName(sections[k].state),
                rows[k].destination.c_str());
}

void RunInstalled(const SystemOptions& options) {
  UseChosenSystem(options);
  RequireSystem();
  // Stands after the system is chosen and before the first use of LogPath, here as in RunRestore;
  // keep that order.
  UseBootDrivePaths();
  std::vector<LogSection> sections;
  if (!ReadLogSections(LogPath, sections, KeepNoRecords, 0))
    Fail(std::string("cannot read the install log ") + LogPath + ": " + std::strerror(errno));
  // A log without installations is a normal answer with exit code 0, unlike a log that cannot be
  // read.
  if (sections.empty()) {
    std::printf("No installations in %s\n", LogPath);
    return;
  }
  if (!options.products) {
    PrintInstalled(sections);
    return;
  }
  std::vector<LogSection> products;
  // ProductLines gives indexes into sections. The chosen sections are copied out so that
  // PrintInstalled fits its columns to them alone.
  for (size_t line : ProductLines(sections)) products.push_back(sections[line]);
  PrintInstalled(products);
}

// The system's lock for the whole run of a command that changes the
// system; while another installer or command holds it, says so and waits.
void HoldSystem(const SystemOptions& options, const char* command) {
  // The first attempt does not wait, so the message appears only when there is something to wait
  // for. Once taken, the lock is not given back in this function: the caller works under it.
  int taken = TakeSystemLock(SEM_IMMEDIATE_RETURN);
  if (taken == LockBusy) {
    bool bounded = options.waitSeconds >= 0;
    std::string how = bounded ? "up to " + std::to_string(std::lround(options.waitSeconds)) + " s" : "until it ends";
    std::fprintf(stderr, "tarven system %s: another installation or uninstall is running on this system; waiting %s\n",
                 command, how.c_str());
    // The cap also keeps the cast below in range: 5,000,000 seconds would be 5e9 ms and become
    // 4e9, about 46 days. Without --wait the value is -1000, but then the conditional picks
    // SEM_INDEFINITE_WAIT and it is not cast.
    double milliseconds = std::min(options.waitSeconds * 1000, 4e9);  // below SEM_INDEFINITE_WAIT
    taken = TakeSystemLock(bounded ? static_cast<ULONG>(milliseconds) : SEM_INDEFINITE_WAIT);
  }
  // Still busy here means that the bounded wait ran out; any other result but LockTaken is a
  // failure of the lock itself.
  if (taken == LockBusy)
    Fail(std::string("gave up waiting: another installation or uninstall still runs on ") + EmuSystemDir());
  if (taken != LockTaken) Fail(std::string("cannot take the lock of the system ") + EmuSystemDir());
}

// The removal's lines name files and products in the system's code page.
void PrintLine(const char* line) {
  std::printf("%s\n", ShownFromSystem(line).c_str());
  // Flushed line by line, so that progress shows at once even where stdout is a pipe and would be
  // buffered.
  std::fflush(stdout);
}

void PrintComplaint(const char* line) {
  // Empties stdout first, so that a complaint comes after the lines printed before it when both
  // streams go to one place.
  std::fflush(stdout);
  std::fprintf(stderr, "tarven system uninstall: %s\n", ShownFromSystem(line).c_str());
}

// Turns the typed request into the system's code page and hands it to UninstallProduct, whose
// lines come back through the two callbacks. No message is added for its result, only an exit
// code.
void RunUninstall(const SystemOptions& options) {
  UseChosenSystem(options);
  RequireSystem();
  UninstallRequest request;
  // Typed in UTF-8; a name the system's code page cannot spell is no
  // product's on it.
  if (!TypedInSystemCodePage(options.product, &request.product) ||
      !TypedInSystemCodePage(options.version, &request.version))
    Fail("uninstall: " + options.product + " is not installed: the system's code page has no letter for a character "
         "of its name or version");
  request.dryRun = options.dryRun;
  request.unfinished = options.unfinished;
  request.report = PrintLine;
  request.complain = PrintComplaint;
  // A dry run changes nothing, so it takes no lock and does not wait for a running installation.
  if (!options.dryRun) HoldSystem(options, "uninstall");
  int result = UninstallProduct(request);
  // 2 has an exit code of its own, so that a script can tell an incomplete uninstall from one that
  // failed with 1.
  if (result == 2) throw CLI::RuntimeError(ExitUninstallIncomplete);
  if (result != 0) throw CLI::RuntimeError(1);
}

// The files that installations replaced and kept: put back for runs that
// were killed or stopped, deleted for runs that ended.
void RunRestore(const SystemOptions& options) {
  UseChosenSystem(options);
  RequireSystem();
  UseBootDrivePaths();
  // Taken before the log is looked for, so that no installer holding the same lock can be writing
  // the log or its kept files meanwhile.
  HoldSystem(options, "restore");
  // A system no installation has written to yet has kept nothing; that is
  // told, not failed.
  if (!RtExists(LogPath)) {
    std::printf("no install log %s yet: nothing to put back\n", LogPath);
    return;
  }
  int restored = SettleKeptFiles();
  // A negative result means failure; 0 is a valid count and prints "0 files put back".
  if (restored < 0) Fail(std::string("cannot read the install log ") + LogPath);
  for (const std::string& path : SystemFilesLeft)
    std::printf("left %s: a file of the system is never replaced by a kept copy\n", path.c_str());
  std::printf("%d file%s put back\n", restored, restored == 1 ? "" : "s");
}

}  // namespace

// Only declares the subcommands; the work happens in the callbacks, which CLI11 runs while parsing
// the command line.
void AddSystemCommand(CLI::App& app) {
  // Shared, because the callbacks run after this function has returned. Each holds a copy of the
  // pointer, which also keeps alive the fields that the options write to.
  auto options = std::make_shared<SystemOptions>();
  CLI::App* system = app.add_subcommand("system", "Look after the emulated OS/2 system");
  system->require_subcommand(1);
  // Lets --system stand behind the subcommand too, as in "system drives --system DIR". Subcommands
  // inherit this setting when they are created, so it has to come before the first add_subcommand
  // below.
  system->fallthrough();
  system->add_option("--system", options->systemDir,
                     "System directory (instead of TARVEN_SYSTEM or the default)");

  CLI::App* init = system->add_subcommand("init", "Make a system: its boot drive, \\OS2\\INSTALL, CONFIG.SYS");
  init->add_option("DIR", options->initDir, "System directory");
  init->add_option("--boot", options->boot, "Boot drive letter (default C)");
  init->add_option("--codepage", options->codePage,
                   "The code page of the system's names and texts: 437, 850 (the default), 852, 857, 860, 863, 865 "
                   "or 866");
  init->callback([options] { RunInit(*options); });

  CLI::App* drive = system->add_subcommand("drive", "Map a drive letter to a host directory");
  drive->add_option("LETTER", options->letter, "Drive letter, e.g. D")->required();
  drive->add_option("HOSTDIR", options->hostDir, "Host directory the drive stands for")->required();
  drive->callback([options] { RunDrive(*options); });

  CLI::App* drives = system->add_subcommand("drives", "List the drives with their free space");
  drives->callback([options] { RunDrives(*options); });

  CLI::App* objects = system->add_subcommand("objects", "List the desktop objects");
  objects->callback([options] { RunObjects(*options); });

  CLI::App* installed = system->add_subcommand("installed", "List the installations of the install log");
  installed->add_flag("--products", options->products,
                      "One line per product: its current installation, else its last one");
  installed->callback([options] { RunInstalled(*options); });

  CLI::App* uninstall = system->add_subcommand("uninstall", "Undo every installation of a product, newest first");
  uninstall->add_option("PRODUCT", options->product, "Product name, as the install log has it")->required();
  uninstall->add_option("--version", options->version, "Only the last installation of this version");
  uninstall->add_flag("--dry-run", options->dryRun, "List what would be done and change nothing");
  uninstall->add_flag("--unfinished", options->unfinished,
                      "Also undo an installation whose run did not finish (killed)");
  // The check refuses negative numbers, because HoldSystem reads a value below 0 as no limit. 0 is
  // allowed and means giving up at once.
  uninstall->add_option("--wait", options->waitSeconds,
                        "While another installation runs, wait at most this many seconds (default: until it ends)")
      ->check(CLI::NonNegativeNumber);
  uninstall->callback([options] { RunUninstall(*options); });

  CLI::App* restore = system->add_subcommand(
      "restore", "Put back the files that stopped or killed installations replaced, as the install log keeps them");
  // Writes the same field as uninstall's --wait; the two cannot clash, as exactly one subcommand
  // is accepted per run.
  restore->add_option("--wait", options->waitSeconds,
                      "While another installation runs, wait at most this many seconds (default: until it ends)")
      ->check(CLI::NonNegativeNumber);
  restore->callback([options] { RunRestore(*options); });

  // This pointer aims at systemDir but shares ownership of the whole options object, so the open
  // command sees the parsed --system without knowing SystemOptions.
  AddOpenCommand(*system, std::shared_ptr<std::string>(options, &options->systemDir));
}
