#include "builder/installerfile.h"

#include "core/boundpictures.h"
#include "core/extensionrecord.h"
#include "core/packagemarks.h"
#include "core/installercodepage.h"

#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace {

const std::string SettingsMarker = "TARVEN-HEADER";
const std::string ArchiveTag = "TARVEN-ACE";
constexpr size_t SettingsReach = 32384;
constexpr size_t ArchiveRecordReach = 100;

using Bytes = std::vector<char>;

long FirstOccurrence(const Bytes& bytes, const std::string& pattern) {
  size_t at = std::string_view(bytes.data(), bytes.size()).find(pattern);
  return at == std::string_view::npos ? -1 : static_cast<long>(at);
}

// The installer's reading of a number field: blanks, a sign, digits.
int32_t NumberOf(const std::string& text) { return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10)); }

// The fields of the settings record; settingsEnd is left at the byte behind
// its ';', where package 0's record begins.
std::vector<std::string> SettingsFields(const Bytes& bytes, const std::string& path, size_t* settingsEnd) {
  long marker = FirstOccurrence(bytes, SettingsMarker);
  if (marker < 0) throw std::runtime_error(path + ": no settings record: not an installer file");
  size_t from = static_cast<size_t>(marker) + SettingsMarker.size();
  size_t end = std::min(bytes.size(), from + SettingsReach);
  std::vector<std::string> fields(1);
  for (size_t i = from; i < end; ++i) {
    if (bytes[i] == ';') {
      *settingsEnd = i + 1;
      return fields;
    }
    if (bytes[i] == '-') fields.emplace_back();
    else fields.back() += bytes[i];
  }
  throw std::runtime_error(path + ": the settings record has no ';' within 32384 bytes of its marker");
}

// Works on its own copy, so padding a short record to 12 fields leaves the caller's count
// untouched; ReadInstallerFile still needs that count. Padded number fields read as 0, not as the
// defaults of InstallerFields.
InstallerFields FieldsOf(std::vector<std::string> values) {
  values.resize(std::max<size_t>(values.size(), 12));
  InstallerFields f;
  f.product = values[0];
  f.version = values[1];
  f.title = values[2];
  f.destination = values[3];
  f.folders = values[4];
  f.programs = values[5];
  f.shadows = values[6];
  f.configSet = values[7];
  f.configPath = values[8];
  f.splashWidth = NumberOf(values[9]);
  f.splashHeight = NumberOf(values[10]);
  return f;
}

// The record of package index when one stands at offset at: its tag, then
// fields up to a ';' within reach. Fills package's count, size and start.
bool ReadRecordAt(const Bytes& bytes, size_t at, int index, PackageArchive* package) {
  std::string tag = ArchiveTag + std::to_string(index);
  if (at + tag.size() > bytes.size() || std::memcmp(bytes.data() + at, tag.data(), tag.size()) != 0) return false;
  size_t from = at + tag.size();
  size_t end = std::min(bytes.size(), from + ArchiveRecordReach);
  std::vector<std::string> fields(1);
  for (size_t i = from; i < end; ++i) {
    if (bytes[i] == ';') {
      fields.resize(2);
      package->memberCount = NumberOf(fields[0]);
      package->size = NumberOf(fields[1]);
      package->start = static_cast<long>(i + 1);
      return true;
    }
    if (bytes[i] == '-') fields.emplace_back();
    else fields.back() += bytes[i];
  }
  return false;
}

// Where the installer finds package index's record: in the chain from the
// settings record while the chain holds (chainAt is where it leads, -1 once
// broken), else at the first occurrence of the tag behind the settings
// record that reads as a whole record.
PackageArchive Locate(const Bytes& bytes, size_t settingsEnd, long* chainAt, int index, const std::string& name) {
  PackageArchive package;
  package.name = name;
  std::string tag = ArchiveTag + std::to_string(index);
  bool found = *chainAt >= 0 && ReadRecordAt(bytes, static_cast<size_t>(*chainAt), index, &package);
  if (!found) *chainAt = -1;
  bool seen = false;
  for (auto at = std::search(bytes.begin() + static_cast<long>(settingsEnd), bytes.end(), tag.begin(), tag.end());
       !found && at != bytes.end(); at = std::search(at + 1, bytes.end(), tag.begin(), tag.end())) {
    seen = true;
    found = ReadRecordAt(bytes, static_cast<size_t>(at - bytes.begin()), index, &package);
  }
  if (!found) {
    package.fault = "its archive record (" + tag + ") is " + (seen ? "incomplete" : "missing");
    return package;
  }
  if (package.size < 0 || static_cast<uintmax_t>(package.start) + package.size > bytes.size())
    package.fault = "its archive of " + std::to_string(package.size) + " bytes runs past the end of the file";
  else if (*chainAt >= 0)
    *chainAt = package.start + package.size;
  return package;
}

// The packages' flags from the extension record where the chain ends, as
// the installer reads them; none where no whole record stands there.
void ReadPackageMarks(const Bytes& bytes, size_t at, std::vector<PackageArchive>* packages) {
  ExtensionRecord record;
  if (at >= bytes.size() || !ParseExtensionRecord(bytes.data() + at, bytes.size() - at, &record)) return;
  for (size_t k = 0; k < packages->size(); ++k) {
    (*packages)[k].required = PackageFlagIn(&record, static_cast<int>(k), PackageKeyRequired);
    (*packages)[k].selected = (*packages)[k].required || PackageFlagIn(&record, static_cast<int>(k), PackageKeySelected);
  }
}

}  // namespace

InstallerContents ReadInstallerFile(const std::string& path) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) throw std::runtime_error(path + ": cannot be read: it is a directory");
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) throw std::runtime_error(path + ": cannot be read: " + std::strerror(errno));
  // In one read: the stub makes most of the file.
  Bytes bytes(static_cast<size_t>(std::max<std::streamoff>(0, in.tellg())));
  in.seekg(0);
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
    throw std::runtime_error(path + ": cannot be read: " + std::strerror(errno));
  size_t settingsEnd = 0;
  std::vector<std::string> values = SettingsFields(bytes, path, &settingsEnd);
  InstallerContents contents;
  contents.fileSize = bytes.size();
  contents.fields = FieldsOf(values);
  contents.packageCount = values.size() > 11 ? NumberOf(values[11]) : 0;
  // The installer's own reading of the pictures, over no built-in ones.
  const RESOURCES none = {};
  FILE* file = fopen(path.c_str(), "rb");
  const RESOURCES* bound = ResourcesWithBoundPictures(&none, file);
  if (file) fclose(file);
  for (ULONG i = 0; i < bound->bitmapCount; ++i) {
    contents.splashWidth = bound->bitmaps[i]->cx;
    contents.splashHeight = bound->bitmaps[i]->cy;
  }
  for (ULONG i = 0; i < bound->pointerCount; ++i) {
    contents.iconWidth = bound->pointers[i]->cx;
    contents.iconHeight = bound->pointers[i]->cy;
  }
  long chainAt = static_cast<long>(settingsEnd);
  for (size_t k = 12; k < values.size() && k - 12 < MaxInstallerPackages; ++k)
    contents.packages.push_back(Locate(bytes, settingsEnd, &chainAt, static_cast<int>(k - 12), values[k]));
  if (chainAt >= 0) ReadPackageMarks(bytes, static_cast<size_t>(chainAt), &contents.packages);
  // The extension record stands where the chain ends.
  ExtensionRecord extension{};
  if (chainAt >= 0 && static_cast<size_t>(chainAt) < bytes.size() &&
      ParseExtensionRecord(bytes.data() + chainAt, bytes.size() - static_cast<size_t>(chainAt), &extension))
    contents.codePage = InstallerCodePage(&extension);
  return contents;
}
