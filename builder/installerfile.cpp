#include "builder/installerfile.h"

#include "core/boundpictures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

std::vector<std::string> SettingsFields(const Bytes& bytes, const std::string& path) {
  long marker = FirstOccurrence(bytes, SettingsMarker);
  if (marker < 0) throw std::runtime_error(path + ": no settings record: not an installer file");
  size_t from = static_cast<size_t>(marker) + SettingsMarker.size();
  size_t end = std::min(bytes.size(), from + SettingsReach);
  std::vector<std::string> fields(1);
  for (size_t i = from; i < end; ++i) {
    if (bytes[i] == ';') return fields;
    if (bytes[i] == '-') fields.emplace_back();
    else fields.back() += bytes[i];
  }
  throw std::runtime_error(path + ": the settings record has no ';' within 32384 bytes of its marker");
}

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

PackageArchive Locate(const Bytes& bytes, int index, const std::string& name) {
  PackageArchive package;
  package.name = name;
  std::string tag = ArchiveTag + std::to_string(index);
  long at = FirstOccurrence(bytes, tag);
  if (at < 0) {
    package.fault = "its archive record (" + tag + ") is missing";
    return package;
  }
  size_t from = static_cast<size_t>(at) + tag.size();
  std::string record(bytes.begin() + static_cast<long>(from),
                     bytes.begin() + static_cast<long>(std::min(bytes.size(), from + ArchiveRecordReach)));
  size_t dash = record.find('-'), semicolon = record.find(';');
  if (dash == std::string::npos || semicolon == std::string::npos || dash > semicolon) {
    package.fault = "its archive record (" + tag + ") is incomplete";
    return package;
  }
  package.memberCount = NumberOf(record.substr(0, dash));
  package.size = NumberOf(record.substr(dash + 1, semicolon - dash - 1));
  package.start = static_cast<long>(from + semicolon + 1);
  if (package.size < 0 || static_cast<uintmax_t>(package.start) + package.size > bytes.size())
    package.fault = "its archive of " + std::to_string(package.size) + " bytes runs past the end of the file";
  return package;
}

}  // namespace

InstallerContents ReadInstallerFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) throw std::runtime_error(path + ": cannot be read");
  // In one read: the stub makes most of the file.
  Bytes bytes(static_cast<size_t>(std::max<std::streamoff>(0, in.tellg())));
  in.seekg(0);
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) throw std::runtime_error(path + ": cannot be read");
  std::vector<std::string> values = SettingsFields(bytes, path);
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
  for (size_t k = 12; k < values.size() && k - 12 < MaxInstallerPackages; ++k)
    contents.packages.push_back(Locate(bytes, static_cast<int>(k - 12), values[k]));
  return contents;
}
