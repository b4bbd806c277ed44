/*
 * Computes the CRCs of an installer's payload while its bytes are written and turns them into the
 * extension record's text. The part boundaries are worked out first, then the image's bytes pass
 * through in file order, each feeding the CRC of the whole and that of its own part. The record is
 * made last, once every byte before it has been taken, because its length and whole check rest on
 * them.
 */
#include "builder/payloadcheck.h"

#include <cstdio>
#include <stdexcept>

#include "ace/engine.h"
#include "core/extensionrecord.h"
#include "core/packagemarks.h"
#include "core/installercodepage.h"
#include "core/payloadchecks.h"

namespace {

uint32_t Crc(uint32_t crc, const void* bytes, size_t count) {
  return UpdateCrc32(crc, static_cast<const unsigned char*>(bytes), count);
}

std::string Hex(uint32_t value) {
  char text[CheckDigits + 1];
  // Padding with zeros keeps the width fixed: 0x1A2B becomes 00001A2B.
  snprintf(text, sizeof text, "%08X", value);
  return text;
}

void Set(ExtensionRecord& record, const std::string& key, const std::string& value) {
  if (!SetExtensionEntry(&record, key.c_str(), value.c_str()))
    throw std::invalid_argument("the extension record cannot hold " + key);
}

std::string Formatted(const ExtensionRecord& record) {
  std::vector<char> buffer(ExtensionHeadReach + ExtensionBodyLargest);
  size_t length = FormatExtensionRecord(&record, buffer.data(), buffer.size());
  if (!length) throw std::invalid_argument("the extension record does not fit");
  return std::string(buffer.data(), length);
}

void SetPackageEntry(ExtensionRecord& record, size_t package, const char* suffix, const std::string& value) {
  char key[ExtensionKeySize];
  FormatPackageKey(key, sizeof key, static_cast<int>(package), suffix);
  Set(record, key, value);
}

// Only what is so is written: a flag that is not there is clear.
void SetPackageEntries(ExtensionRecord& record, const std::vector<InstallerPackage>& packages) {
  for (size_t k = 0; k < packages.size(); ++k) {
    if (packages[k].selected) SetPackageEntry(record, k, PackageKeySelected, "1");
    if (packages[k].required) SetPackageEntry(record, k, PackageKeyRequired, "1");
    // A negative size is left out of the record, while a size of 0 is written.
    if (packages[k].unpackedSize >= 0)
      SetPackageEntry(record, k, PackageKeySize, std::to_string(packages[k].unpackedSize));
  }
}

}  // namespace

// Part 0 is the settings and part k + 1 is package k, its record text counted with its archive. A
// stub of 1000 bytes, settings of 200 and one package of 50 + 300 give the ends 1200 and 1550.
PayloadCheck StartPayloadCheck(size_t stubSize, const InstallerFields& fields,
                               const std::vector<InstallerPackage>& packages) {
  BuildCrc32Table();
  PayloadCheck check;
  check.payloadStart = stubSize;
  uint64_t end = stubSize + SettingsRecordText(fields, packages).size();
  check.partEnds.push_back(end);
  for (size_t k = 0; k < packages.size(); ++k) {
    end += ArchiveRecordText(static_cast<int>(k), packages[k]).size() + ArchiveSizeOf(packages[k]);
    check.partEnds.push_back(end);
  }
  check.parts.assign(check.partEnds.size(), 0xFFFFFFFFu);
  return check;
}

void TakePayloadBytes(PayloadCheck& check, const unsigned char* bytes, size_t count) {
  // The stub is no part of the payload.
  if (check.offset < check.payloadStart) {
    size_t skip = static_cast<size_t>(std::min<uint64_t>(count, check.payloadStart - check.offset));
    check.offset += skip;
    bytes += skip;
    count -= skip;
  }
  check.whole = Crc(check.whole, bytes, count);
  // A block may span several parts: with ends at 1200 and 1550, 200 bytes from offset 1100 give
  // 100 to part 0 and 100 to part 1.
  while (count > 0 && check.part < check.partEnds.size()) {
    size_t take = static_cast<size_t>(std::min<uint64_t>(count, check.partEnds[check.part] - check.offset));
    check.parts[check.part] = Crc(check.parts[check.part], bytes, take);
    check.offset += take;
    bytes += take;
    count -= take;
    if (check.offset == check.partEnds[check.part]) ++check.part;
  }
  // Bytes behind the last part count only towards the offset and the whole check.
  check.offset += count;
}

std::string ExtensionRecordFor(const PayloadCheck& check, const std::vector<unsigned char>& pictures,
                               const std::vector<InstallerPackage>& packages, unsigned codePage) {
  ExtensionRecord record{};
  record.version = ExtensionVersion;
  Set(record, CodePageKey, std::to_string(codePage));
  // The whole check covers the record that holds it, so it is computed with zeros in its own
  // place; whoever recomputes it must put them back.
  Set(record, CheckKeyWhole, std::string(CheckDigits, '0'));
  Set(record, CheckKeySettings, Hex(check.parts[0]));
  for (size_t k = 1; k < check.parts.size(); ++k)
    Set(record, CheckKeyPackage + std::to_string(k - 1), Hex(check.parts[k]));
  Set(record, CheckKeyPictures, Hex(Crc(0xFFFFFFFFu, pictures.data(), pictures.size())));
  SetPackageEntries(record, packages);
  // The length counts the record itself; its digits do not change its own
  // length once the record's size settles.
  uint64_t before = check.offset - check.payloadStart + pictures.size();
  std::string text;
  // If 950 bytes surround a record of 80, the length first reads 950, then 1030; that extra digit
  // makes the record 81, and 1031 settles it.
  for (size_t guess = 0;;) {
    Set(record, PayloadLengthKey, std::to_string(before + guess));
    text = Formatted(record);
    if (text.size() == guess) break;
    guess = text.size();
  }
  // The record comes before the pictures here because the file holds them in that order.
  uint32_t whole = Crc(Crc(check.whole, text.data(), text.size()), pictures.data(), pictures.size());
  Set(record, CheckKeyWhole, Hex(whole));
  return Formatted(record);
}
