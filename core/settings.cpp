// The settings record: "TARVEN-HEADER" followed by fields separated by '-'
// and ended by ';'. Fields 0 to 11 have fixed meanings, every later field is
// a package name.
#include <cstdlib>
#include <cstring>

#include "core/payload.h"
#include "core/installstate.h"
#include "core/exitcodes.h"
#include "core/startup.h"
#include "platform/runtime.h"

long SettingsStart = -1;
long SettingsEnd = -1;

namespace {

constexpr long SettingsReach = 32384;  // the ';' must lie within these bytes
constexpr int FirstNameField = 12;

// Unset texts all point here, so that every text field is a valid "" and a
// second load knows which texts it may free.
char EmptyText[1];

char** TextField(int field) {
  char** texts[] = {&InstallSettings.ProductName,        &InstallSettings.ProductVersion,
                    &InstallSettings.InstallerTitle,     &InstallSettings.DefaultInstallPath,
                    &InstallSettings.FolderObjects,      &InstallSettings.ProgramObjects,
                    &InstallSettings.ShadowObjects,      &InstallSettings.ConfigSetVariables,
                    &InstallSettings.ConfigPathVariables};
  if (field < 9) return texts[field];
  if (field >= FirstNameField && field < FirstNameField + MaxPackages)
    return &InstallSettings.PackageNames[field - FirstNameField];
  return nullptr;
}

int32_t* NumberField(int field) {
  if (field == 9) return &InstallSettings.SplashWidth;
  if (field == 10) return &InstallSettings.SplashHeight;
  if (field == 11) return &InstallSettings.PackageCount;
  return nullptr;
}

void ReleaseText(char** text) {
  if (*text && *text != EmptyText) free(*text);
  *text = EmptyText;
}

void ClearSettings(void) {
  for (int field = 0; field < FirstNameField + MaxPackages; ++field)
    if (char** text = TextField(field)) ReleaseText(text);
  for (int field = 9; field <= 11; ++field) *NumberField(field) = 0;
}

void StoreField(int field, const char* text, size_t length) {
  if (int32_t* number = NumberField(field)) {
    *number = ParseRecordNumber(text);
    return;
  }
  char** slot = TextField(field);
  if (!slot) return;  // names beyond the twentieth have no place
  ReleaseText(slot);
  char* copy = (char*)malloc(length + 1);
  if (!copy) return;
  memcpy(copy, text, length + 1);
  *slot = copy;
}

// The record may name fewer packages than it counts; the worker and the
// packages dialog index PackageNames up to PackageCount.
void LimitPackageCount(int namesGiven) {
  int32_t limit = namesGiven < MaxPackages ? namesGiven : MaxPackages;
  if (InstallSettings.PackageCount > limit) InstallSettings.PackageCount = limit;
  if (InstallSettings.PackageCount < 0) InstallSettings.PackageCount = 0;
}

// Scans the record's fields; returns the index of its ';', or -1.
long ParseSettingsFields(char* record, long length) {
  int field = 0;
  long fieldStart = 0;
  for (long i = 0; i < length; ++i) {
    if (record[i] != '-' && record[i] != ';') continue;
    int last = record[i] == ';';
    record[i] = '\0';
    StoreField(field, record + fieldStart, (size_t)(i - fieldStart));
    if (last) {
      LimitPackageCount(field + 1 - FirstNameField);
      return i;
    }
    ++field;
    fieldStart = i + 1;
  }
  return -1;
}

}  // namespace

// Kept scrambled and unscrambled through a volatile key: a plain literal
// (or one the compiler could fold) would put the marker into the image, and
// the search would find the image instead of the payload.
void UnscrambleMarker(const unsigned char* scrambled, int length, char* marker) {
  static volatile unsigned char Key = MarkerKey;
  for (int i = 0; i < length; ++i) marker[i] = (char)(scrambled[i] ^ Key);
  marker[length] = '\0';
}

const char* SettingsMarker(void) {
  static constexpr ScrambledMarker Scrambled("TARVEN-HEADER");
  static char marker[SettingsMarkerLength + 1];
  UnscrambleMarker(Scrambled.bytes, SettingsMarkerLength, marker);
  return marker;
}

int LoadSettings(void) {
  long markerAt = FindInSelf(SettingsMarker());
  if (markerAt < 0) {
    ShowInfoBox("Could not find Selfinstaller header in executable.");
    RtExit(ExitNoSettings);
  }
  char* record = (char*)malloc(SettingsReach);
  if (!record) return 0;
  ClearSettings();
  SettingsEnd = -1;
  long length = 0;
  if (fseek(SelfFile, markerAt + SettingsMarkerLength, SEEK_SET) == 0)
    length = (long)fread(record, 1, SettingsReach, SelfFile);
  long end = ParseSettingsFields(record, length);
  free(record);
  if (end < 0) return 0;
  SettingsStart = markerAt;
  SettingsEnd = markerAt + SettingsMarkerLength + end + 1;
  return strlen(InstallSettings.DefaultInstallPath) < InstallPathSize;
}
