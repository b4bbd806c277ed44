// The uninstaller's dialogue: one question, the removal, one report. What
// would go is learnt from a dry run of the same removal, so that the
// question tells what the removal then does.
#include "wizard/uninstaller.h"

#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "core/exitcodes.h"
#include "core/failurereason.h"
#include "core/installercodepage.h"
#include "core/installstate.h"
#include "core/startup.h"
#include "platform/display/textcodepage.h"
#include "platform/pm.h"
#include "system/bootdrive.h"
#include "system/logsections.h"
#include "system/producthistory.h"
#include "system/systemlock.h"
#include "system/uninstall.h"
#include "wizard/lockbox.h"
#include "wizard/uninstallerprogress.h"

#define UninstallQuestionStyle (MB_YESNO | MB_INFORMATION | MB_SYSTEMMODAL | MB_MOVEABLE)
#define UninstallDoneStyle (MB_OK | MB_INFORMATION | MB_SYSTEMMODAL | MB_MOVEABLE)
#define UninstallFailedStyle (MB_OK | MB_ERROR | MB_SYSTEMMODAL | MB_MOVEABLE)

namespace {

// The most lines of what was kept that the report lists one by one.
constexpr size_t KeptLinesShown = 12;

// What a run of the removal told, line by line.
std::vector<std::string> Told;
std::vector<std::string> Complaints;

void NoteTold(const char* line) {
  Told.push_back(line);
  ProgressStep(line);
}
void NoteComplaint(const char* line) { Complaints.push_back(line); }

int Starts(const std::string& line, const char* prefix) { return line.rfind(prefix, 0) == 0; }

std::string Product;

int RunRemoval(const std::string& product, int dryRun) {
  Told.clear();
  Complaints.clear();
  UninstallRequest request;
  request.product = product;
  request.dryRun = dryRun;
  request.report = NoteTold;
  request.complain = NoteComplaint;
  // A run killed midway is the product's too: its user, who has no option
  // to give, is asked (the question says so) instead of being refused. The
  // system's lock, held here, means no run of it is still going.
  request.unfinished = 1;
  return UninstallProduct(request);
}

int RemoveProduct(void) { return RunRemoval(Product, 0); }

// The different things the dry run's lines with that prefix name: an
// upgrade's sections list the same files again.
size_t Counted(const char* prefix) {
  std::set<std::string> named;
  for (const std::string& line : Told)
    if (Starts(line, prefix)) named.insert(line);
  return named.size();
}

std::string Plural(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string Lines(const std::vector<std::string>& lines, size_t most) {
  std::string text;
  for (size_t i = 0; i < lines.size() && i < most; ++i) text += "\n" + lines[i];
  if (lines.size() > most) text += "\n... and " + std::to_string(lines.size() - most) + " more";
  return text;
}

ULONG Box(const std::string& text, const std::string& caption, ULONG style) {
  return WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text.c_str(), caption.c_str(), 0, style);
}

std::string Question(const LogSection& current) {
  size_t files = Counted("would delete ");
  size_t entries = Counted("would take out of ") + Counted("would put back into ");
  size_t objects = Counted("would destroy ");
  const char* unfinished =
      current.state == SectionStopped || current.state == SectionIncomplete ? " Its installation did not finish." : "";
  // A run killed before its first file has no destination to tell.
  std::string destination = SectionDestination(current);
  return "Do you wish to remove " + current.product + " " + current.version +
         (destination.empty() ? "" : " from " + destination) + "?" + unfinished + "\n\n" +
         Plural(files, "file", "files") + ", " +
         Plural(entries, "CONFIG.SYS entry", "CONFIG.SYS entries") + " and " +
         Plural(objects, "desktop object", "desktop objects") + " will be removed.";
}

// What the removal left, and why: files and objects of another product,
// files of the user in its directories, lines edited since.
std::vector<std::string> KeptLines(void) {
  std::vector<std::string> kept;
  for (const std::string& line : Told)
    if (Starts(line, "kept ") || Starts(line, "left ")) kept.push_back(line);
  return kept;
}

// The product's current installation; -1, told in a box and with the exit
// code in *code, when the log cannot be read or has none that stands.
long FindInstallation(const std::string& product, const std::string& caption, std::vector<LogSection>& sections,
                      int* code) {
  UseBootDrivePaths();
  if (!ReadLogSections(LogPath, sections)) {
    Box(std::string("The install log ") + LogPath + " cannot be read: " + FailureReason(errno) +
            ". Nothing was removed.",
        caption, UninstallFailedStyle);
    *code = ExitNoFile;
    return -1;
  }
  long current = CurrentInstallation(sections, product);
  if (current >= 0) return current;
  Box((product.empty() ? std::string("No product was named") : product + " is not installed") +
          ": there is nothing to uninstall.",
      caption, UninstallFailedStyle);
  *code = ExitUnknownProduct;
  return -1;
}

int TellOutcome(const LogSection& installed, int result, const std::string& caption) {
  if (result != 0) {
    Box(installed.product + " stays installed: not everything could be removed." +
            Lines(Complaints, KeptLinesShown) + "\n\nRun the uninstaller again to retry.",
        caption, UninstallFailedStyle);
    return ExitUninstallIncomplete;
  }
  std::vector<std::string> kept = KeptLines();
  Box(installed.product + " " + installed.version + " has been removed." +
          (kept.empty() ? "" : "\n\nKept:" + Lines(kept, KeptLinesShown)),
      caption, UninstallDoneStyle);
  return ExitInstalled;
}

int Uninstall(const std::string& product, const std::string& caption) {
  std::vector<LogSection> sections;
  int code = ExitInstalled;
  long current = FindInstallation(product, caption, sections, &code);
  if (current < 0) return code;
  const LogSection installed = sections[(size_t)current];
  // The dry run tells what the question names, and refuses what the
  // removal would refuse.
  if (RunRemoval(product, 1) != 0) {
    Box(product + " cannot be uninstalled:" + Lines(Complaints, KeptLinesShown), caption, UninstallFailedStyle);
    return ExitUninstallIncomplete;
  }
  if (Box(Question(installed), caption, UninstallQuestionStyle) != MBID_YES) return ExitDeclined;
  Product = product;
  return TellOutcome(installed, RunShowingProgress(caption, (int)Told.size(), RemoveProduct), caption);
}

}  // namespace

int RunUninstaller(const char* product) {
  MainAnchor = WinInitialize(0);
  MainQueue = WinCreateMsgQueue(MainAnchor, 0);
  // The product's name comes from its object, and the destinations and
  // files from the log: all in the system's code page.
  SetWindowTextCodePage(SystemCodePage());
  std::string name = product ? product : "";
  std::string caption = "Uninstall " + name;
  // Like the installer and the tools, it reads the log and then changes the
  // system: no other writer may come between.
  int code = ExitDeclined;
  if (TakeLockAsking(caption.c_str())) {
    code = Uninstall(name, caption);
    ReleaseSystemLock();
  }
  WinDestroyMsgQueue(MainQueue);
  WinTerminate(MainAnchor);
  return code;
}
