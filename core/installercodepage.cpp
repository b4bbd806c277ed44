/*
 * Recodes the installer's texts in place, from the code page its extension record names to the
 * system's. SelfFile must be open and the settings read first, because the record is found from
 * SettingsEnd and the texts belong to InstallSettings. A second run would take the already recoded
 * texts as still being in the installer's page.
 */
#include "core/installercodepage.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/installstate.h"
#include "core/payload.h"
#include "platform/codepage.h"
#include "platform/dos.h"

unsigned InstallerCodePage(const ExtensionRecord* record) {
  const ExtensionEntry* entry = record ? FindExtensionEntry(record, CodePageKey) : nullptr;
  if (!entry) return NoCodePage;
  char* end = nullptr;
  unsigned long number = strtoul(entry->value, &end, 10);
  // The whole value must be a number: "850" passes this test, while "850x" and an empty value give
  // NoCodePage.
  if (end == entry->value || *end || !IsKnownCodePage(static_cast<unsigned>(number))) return NoCodePage;
  return static_cast<unsigned>(number);
}

unsigned SelfCodePage(void) {
  long ends[MaxPackages];
  int count = ArchiveChainEnds(ends, MaxPackages);
  // Without any archive the record would stand right behind the settings record; a negative
  // SettingsEnd ends the search below.
  long at = count > 0 ? ends[count - 1] : SettingsEnd;
  if (at < 0 || fseek(SelfFile, at, SEEK_SET) != 0) return NoCodePage;
  std::vector<char> bytes(ExtensionHeadReach + ExtensionBodyLargest);
  size_t got = fread(bytes.data(), 1, bytes.size(), SelfFile);
  // Static because the table of 96 entries takes over 15,000 bytes of stack otherwise; it is
  // cleared on each call.
  static ExtensionRecord record;
  record = ExtensionRecord{};
  if (!ParseExtensionRecord(bytes.data(), got, &record)) return NoCodePage;
  return InstallerCodePage(&record);
}

unsigned SystemCodePage(void) {
  ULONG pages[4] = {0};
  ULONG given = 0;
  return DosQueryCp(sizeof pages, pages, &given) == NO_ERROR && given >= sizeof(ULONG) ? pages[0] : NoCodePage;
}

unsigned TakeTextsIntoSystemCodePage(void) {
  InstallerTextCodePage = SelfCodePage();
  SystemTextCodePage = SystemCodePage();
  // With either page unknown the texts stay as they are, and the result still names the page they
  // are in.
  if (InstallerTextCodePage == NoCodePage || SystemTextCodePage == NoCodePage) return InstallerTextCodePage;
  InstallSettingsRecord& s = InstallSettings;
  for (char* text : {s.ProductName, s.ProductVersion, s.InstallerTitle, s.DefaultInstallPath, s.FolderObjects,
                     s.ProgramObjects, s.ShadowObjects, s.ConfigSetVariables, s.ConfigPathVariables})
    if (text) RecodeText(text, InstallerTextCodePage, SystemTextCodePage);
  for (int k = 0; k < s.PackageCount && k < MaxPackages; ++k)
    if (s.PackageNames[k]) RecodeText(s.PackageNames[k], InstallerTextCodePage, SystemTextCodePage);
  return SystemTextCodePage;
}
