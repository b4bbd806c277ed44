/*
 * Checks the installer's own file in two passes and names the first part found wrong. The first
 * pass follows the records from the settings through each package to the extension record, and
 * requires every end to lie in order and meet the next part. Only when that layout holds are
 * CRC-32 values compared, since their ranges are taken from it. Both passes read through the
 * shared SelfFile and move its position.
 */
#include "wizard/selfcheck.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ace/engine.h"
#include "core/boundpictures.h"
#include "core/extensionrecord.h"
#include "core/installstate.h"
#include "core/payload.h"
#include "core/payloadchecks.h"

namespace {

constexpr size_t CheckPiece = 1 << 18;

// The payload's pieces in the order they stand: the settings record, each
// package's record and archive, the extension record, the pictures.
struct PayloadLayout {
  long fileSize;
  long picturesStart;
  int packages;
  long ends[MaxPackages];  // behind each package's archive
  long extensionStart;     // where the chain ends
  long extensionEnd;       // == extensionStart without a record
  ExtensionRecord extension;
};

// Returns 0 so that a caller can name the part and report failure in one return statement.
int Named(char* part, size_t size, const char* text) {
  snprintf(part, size, "%s", text);
  return 0;
}

int NamedPackage(char* part, size_t size, int package) {
  snprintf(part, size, "package %d", package + 1);
  return 0;
}

// The CRC-32 of the file's bytes from..to, with the bytes from zeroFrom
// for zeroCount counted as '0'.
uint32_t CheckOf(long from, long to, long zeroFrom, long zeroCount) {
  // Static, so the 256 KB buffer is allocated once and shared by all calls; two threads must not
  // run this at once.
  static std::vector<unsigned char> piece(CheckPiece);
  uint32_t crc = 0xFFFFFFFFu;
  if (fseek(SelfFile, from, SEEK_SET) != 0) return 0;
  for (long at = from; at < to;) {
    size_t count = static_cast<size_t>(std::min<long>(to - at, static_cast<long>(piece.size())));
    if (fread(piece.data(), 1, count, SelfFile) != count) return 0;
    // Clips the zeroed range to the current piece, as it may straddle two. With from 0, zeroFrom
    // 262140 and zeroCount 8, the first piece gets four '0's and the second the other four.
    for (long z = std::max(zeroFrom, at); z < std::min(zeroFrom + zeroCount, at + static_cast<long>(count)); ++z)
      piece[static_cast<size_t>(z - at)] = '0';
    crc = UpdateCrc32(crc, piece.data(), count);
    at += static_cast<long>(count);
  }
  return crc;
}

int Matches(const ExtensionRecord& record, const char* key, uint32_t crc) {
  const ExtensionEntry* entry = FindExtensionEntry(&record, key);
  if (!entry) return 1;  // not recorded, nothing to hold it to
  char text[CheckDigits + 1];
  // The comparison is of text, so a recorded value must be upper case and padded: 0x1A2B matches
  // only "00001A2B".
  snprintf(text, sizeof text, "%08X", crc);
  return strcmp(entry->value, text) == 0;
}

// The part whose own check value fails, once the whole one did.
int NameFailedPart(const PayloadLayout& layout, char* part, size_t size) {
  if (!Matches(layout.extension, CheckKeySettings, CheckOf(SettingsStart, SettingsEnd, 0, 0)))
    return Named(part, size, "settings");
  long start = SettingsEnd;
  for (int k = 0; k < layout.packages; ++k) {
    std::string key = CheckKeyPackage + std::to_string(k);
    if (!Matches(layout.extension, key.c_str(), CheckOf(start, layout.ends[k], 0, 0)))
      return NamedPackage(part, size, k);
    start = layout.ends[k];
  }
  if (!Matches(layout.extension, CheckKeyPictures, CheckOf(layout.extensionEnd, layout.fileSize, 0, 0)))
    return Named(part, size, "pictures");
  // Every recorded part matched, so the difference lies in the bytes no part covers.
  return Named(part, size, "extension record");
}

int ChecksHold(const PayloadLayout& layout, char* part, size_t size) {
  const ExtensionEntry* whole = FindExtensionEntry(&layout.extension, CheckKeyWhole);
  if (!whole) return 1;
  if (Crc32Table[1] == 0) BuildCrc32Table();
  // The whole-file value stands inside the range it covers, so its own digits are counted as '0'.
  uint32_t crc = CheckOf(SettingsStart, layout.fileSize, layout.extensionStart + whole->valueAt, CheckDigits);
  // NameFailedPart returns 0 on every path, so a mismatch always ends as 0 with part filled in.
  return Matches(layout.extension, CheckKeyWhole, crc) || NameFailedPart(layout, part, size);
}

}  // namespace

int InstallerFileIsWhole(char* part, size_t size) {
  static PayloadLayout layout;
  layout = PayloadLayout{};
  layout.picturesStart = BoundPicturesStart(SelfFile);
  layout.fileSize = fseek(SelfFile, 0, SEEK_END) == 0 ? ftell(SelfFile) : -1;
  if (layout.fileSize < 0 || SettingsEnd < 0) return Named(part, size, "settings");
  layout.packages = ArchiveChainEnds(layout.ends, MaxPackages);
  long start = SettingsEnd;
  for (int k = 0; k < layout.packages; ++k) {
    if (layout.ends[k] < start) return NamedPackage(part, size, k);
    if (layout.ends[k] > layout.fileSize) return Named(part, size, "cut short");
    start = layout.ends[k];
  }
  layout.extensionStart = start;
  int damaged = 0;
  layout.extensionEnd = ReadExtensionInSelf(start, &layout.extension, &damaged);
  if (damaged) return Named(part, size, "extension record");
  // A package whose record the chain does not reach is missing or damaged.
  if (layout.packages < InstallSettings.PackageCount && layout.packages < MaxPackages)
    return NamedPackage(part, size, layout.packages);
  if (const ExtensionEntry* length = FindExtensionEntry(&layout.extension, PayloadLengthKey)) {
    long recorded = atol(length->value);
    if (layout.fileSize - SettingsStart < recorded) return Named(part, size, "cut short");
    if (layout.fileSize - SettingsStart > recorded) return Named(part, size, "bytes behind its end");
  }
  // The pictures must begin exactly where the records end; a smaller extensionEnd leaves bytes
  // that belong to no part.
  if (layout.extensionEnd != layout.picturesStart)
    return Named(part, size, layout.extensionEnd < layout.picturesStart ? "bytes behind its end" : "cut short");
  return ChecksHold(layout, part, size);
}
