#include "wizard/productcheck.h"

#include <cstdio>
#include <vector>

#include "core/installstate.h"
#include "platform/pm.h"
#include "system/bootdrive.h"
#include "system/keptfiles.h"
#include "system/producthistory.h"
#include "system/versionorder.h"

#define ReplaceQuestionStyle (MB_YESNO | MB_INFORMATION | MB_SYSTEMMODAL | MB_MOVEABLE | MB_DEFBUTTON2)

int InstalledPlaceTaken;

namespace {

int LookedForPlace;

// The product's current installation as the log tells it; 0 when it has
// none (or the log cannot be read).
int FindCurrentInstallation(LogSection* current) {
  UseBootDrivePaths();
  std::vector<LogSection> sections;
  if (!ReadLogSections(LogPath, sections, KeepNoRecords, 0)) return 0;
  long found = CurrentInstallation(sections, InstallSettings.ProductName);
  if (found < 0) return 0;
  *current = sections[(size_t)found];
  return 1;
}

// A newer version is replaced only on Yes; No is the default.
int MayReplaceNewer(const LogSection& current) {
  char question[1024];
  snprintf(question, sizeof question, "%s %s is installed. Replace it with the older version %s?",
           InstallSettings.ProductName, current.version.c_str(), InstallSettings.ProductVersion);
  return WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, question, InstallSettings.InstallerTitle, 0,
                       ReplaceQuestionStyle) == MBID_YES;
}

}  // namespace

void TakeInstalledPlace(void) {
  if (LookedForPlace) return;
  LookedForPlace = 1;
  LogSection current;
  if (!FindCurrentInstallation(&current)) return;
  // Only an upgrade: a reinstall, or a downgrade, goes where the user says.
  if (CompareVersions(current.version.c_str(), InstallSettings.ProductVersion) >= 0) return;
  std::string destination = current.destination;
  // A destination too long for InstallPath was not typed into it either.
  if (destination.size() < 3 || destination.size() >= InstallPathSize) return;
  snprintf(InstallPath, InstallPathSize, "%s", destination.c_str());
  InstalledPlaceTaken = 1;
}

int ReadyToCopy(void) {
  UseBootDrivePaths();
  // A kept copy left in a file's way would stop the run at that file.
  SettleKeptFiles();
  LogSection current;
  if (!FindCurrentInstallation(&current)) return 1;
  if (CompareVersions(current.version.c_str(), InstallSettings.ProductVersion) <= 0) return 1;
  return MayReplaceNewer(current);
}
