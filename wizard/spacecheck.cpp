#include "wizard/spacecheck.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "ace/engine.h"
#include "core/installstate.h"
#include "core/payload.h"
#include "platform/dos.h"
#include "platform/pm.h"
#include "wizard/dialogs.h"
#include "wizard/installerhost.h"

#define FsInfoSize 160
#define ShortfallStyle (MB_OK | MB_ERROR | MB_SYSTEMMODAL | MB_MOVEABLE)

namespace {

// The longest path an OS/2 file system takes.
constexpr size_t LongestPath = 259;

uint64_t ListingUnit;
uint64_t ListedBytes;
int ListingFailed;
std::string LongestName;

void AddMember(const MemberReportRecord* member) {
  if (member->Name && strlen(member->Name) > LongestName.size()) LongestName = member->Name;
  if (member->IsDirectory) return;
  uint64_t units = (member->UnpackedSize + ListingUnit - 1) / ListingUnit;
  ListedBytes += units * ListingUnit;
}

// The listing only reads headers: nothing to ask, write or show, and an
// error stops nothing but the listing.
int NoteListingError(const char*, ...) {
  ListingFailed = 1;
  return 0;
}
unsigned DeclineQuestion(const char*, ...) { return OverwriteCancel; }
int KeepNoRecord(const char*, ...) { return 0; }
void NoProgress(void) {}
int NoBreak(void) { return 0; }

const EngineHost ListingHost = {NoteListingError, DeclineQuestion, DeclineQuestion, KeepNoRecord,
                                NoProgress,       NoBreak,         nullptr,         nullptr, nullptr};

// The allocation unit of drive (1 = A), 0 when it cannot be had.
uint64_t AllocationUnit(ULONG drive) {
  alignas(FSALLOCATE) unsigned char buffer[FsInfoSize] = {};
  DosError(FERR_DISABLEHARDERR);
  APIRET rc = DosQueryFSInfo(drive, FSIL_ALLOC, buffer, sizeof buffer);
  DosError(FERR_ENABLEHARDERR);
  FSALLOCATE info;
  memcpy(&info, buffer, sizeof info);
  return rc == NO_ERROR ? static_cast<uint64_t>(info.cSectorUnit) * info.cbSector : 0;
}

// A destination typed long enough leaves no room for the longest member
// name below it: the copying would stop at that file. 1 when every name of
// the last listing fits, 0 after the box that says which does not.
int NamesFitDestination(void) {
  size_t length = strlen(InstallPath);
  size_t path = length + (length > 0 && InstallPath[length - 1] == '\\' ? 0 : 1) + LongestName.size();
  if (LongestName.empty() || path <= LongestPath) return 1;
  char text[InstallPathSize + 1024];
  snprintf(text, sizeof text,
           "The destination \"%s\" is too long for the selected packages: their file %s would have a path of %zu "
           "characters below it, and OS/2 takes at most %zu.",
           InstallPath, LongestName.c_str(), path, LongestPath);
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, InstallSettings.InstallerTitle, 0, ShortfallStyle);
  return 0;
}

}  // namespace

int64_t SelectedPackagesNeed(uint64_t unit) {
  ListingUnit = unit ? unit : 1;
  ListedBytes = 0;
  ListingFailed = 0;
  LongestName.clear();
  SetEngineHost(&ListingHost);
  MemberHook = AddMember;
  for (int k = 0; k < PackageTotal() && !ListingFailed; ++k) {
    if (PackageSelected[k] != 1) continue;
    if (!LocateArchive(k)) ListingFailed = 1;
    else {
      ResetEngine();
      ExtractArchive("Installer", ModeList);
      ListingFailed |= EngineError != EngineNoError;
    }
  }
  MemberHook = nullptr;
  SetEngineHost(&InstallerHost);
  FilesDone = 0;
  return ListingFailed ? -1 : static_cast<int64_t>(ListedBytes);
}

int SelectionFitsDestination(void) {
  char letter = InstallPath[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z' || InstallPath[1] != ':') return 1;
  ULONG drive = static_cast<ULONG>(letter - 'A' + 1);
  uint64_t unit = AllocationUnit(drive);
  if (unit == 0) return 1;
  int64_t need = SelectedPackagesNeed(unit);
  if (need >= 0 && !NamesFitDestination()) return 0;
  int64_t free = QueryFreeSpace(drive);
  if (need < 0 || need <= free) return 1;
  char text[160];
  FormatSpaceShortfall(text, sizeof text, letter, free, need);
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, InstallSettings.InstallerTitle, 0, ShortfallStyle);
  return 0;
}
