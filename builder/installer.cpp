#include "builder/installer.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

constexpr const char* SettingsMarkerText = "TARVEN-HEADER";
constexpr const char* ArchiveTagText = "TARVEN-ACE";
// The installer reads the settings fields from this many bytes behind the
// marker, and its destination buffer holds 400 bytes with the terminator.
constexpr size_t SettingsReach = 32384;
constexpr size_t DestinationLimit = 400;

void CheckField(const std::string& value, int index) {
  if (value.find_first_of("-;") != std::string::npos)
    throw std::invalid_argument("settings field " + std::to_string(index) +
                                " holds '-' or ';': " + value);
}

long FirstOccurrence(const std::vector<unsigned char>& bytes, const std::string& pattern) {
  auto at = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
  return at == bytes.end() ? -1 : static_cast<long>(at - bytes.begin());
}

std::vector<unsigned char> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the stub " + path);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("cannot read the stub " + path);
  return bytes;
}

}  // namespace

std::string SettingsRecordText(const InstallerFields& fields,
                               const std::vector<InstallerPackage>& packages) {
  if (packages.size() > MaxInstallerPackages)
    throw std::invalid_argument("more than 20 packages");
  if (fields.destination.size() >= DestinationLimit)
    throw std::invalid_argument("destination of 400 bytes or more");
  std::vector<std::string> values = {
      fields.product, fields.version, fields.title, fields.destination,
      fields.folders, fields.programs, fields.shadows, fields.configSet, fields.configPath,
      std::to_string(fields.splashWidth), std::to_string(fields.splashHeight),
      std::to_string(packages.size())};
  for (const auto& p : packages) values.push_back(p.name);
  std::string text;
  for (size_t i = 0; i < values.size(); ++i) {
    CheckField(values[i], static_cast<int>(i));
    if (i) text += '-';
    text += values[i];
  }
  text += ';';
  if (text.size() > SettingsReach)
    throw std::invalid_argument("settings record longer than 32384 bytes");
  return SettingsMarkerText + text;
}

std::vector<std::string> ListValues(const std::string& list) {
  std::vector<std::string> values;
  if (list.empty()) return values;
  size_t start = 0;
  for (size_t comma; (comma = list.find(',', start)) != std::string::npos; start = comma + 1)
    values.push_back(list.substr(start, comma - start));
  values.push_back(list.substr(start));
  return values;
}

std::string ArchiveRecordText(int index, const InstallerPackage& package) {
  return std::string(ArchiveTagText) + std::to_string(index) + std::to_string(package.memberCount) +
         "-" + std::to_string(package.archive.size()) + ";";
}

std::vector<unsigned char> BuildInstallerImage(const std::vector<unsigned char>& stub,
                                               const InstallerFields& fields,
                                               const std::vector<InstallerPackage>& packages) {
  if (FirstOccurrence(stub, SettingsMarkerText) >= 0)
    throw std::invalid_argument("the stub already holds the settings marker \"TARVEN-HEADER\"");
  std::vector<unsigned char> image = stub;
  std::string settings = SettingsRecordText(fields, packages);
  image.insert(image.end(), settings.begin(), settings.end());
  std::vector<long> recordAt;
  for (size_t k = 0; k < packages.size(); ++k) {
    recordAt.push_back(static_cast<long>(image.size()));
    std::string record = ArchiveRecordText(static_cast<int>(k), packages[k]);
    image.insert(image.end(), record.begin(), record.end());
    image.insert(image.end(), packages[k].archive.begin(), packages[k].archive.end());
  }
  // The installer holds offsets into its own file in signed 32-bit words.
  if (image.size() > 0x7FFFFFFFu) throw std::invalid_argument("the installer would reach 2 GiB");
  // The installer takes the first match of each tag as the record, so a tag
  // that also appears earlier (inside the stub, another record or an
  // archive) would send it to the wrong place.
  for (size_t k = 0; k < packages.size(); ++k) {
    std::string tag = ArchiveTagText + std::to_string(k);
    if (FirstOccurrence(image, tag) != recordAt[k])
      throw std::invalid_argument("the archive record of package " + std::to_string(k) +
                                  " (\"" + tag + "\") also appears earlier in the installer");
  }
  return image;
}

std::vector<unsigned char> BuildInstallerImage(const std::string& stubPath,
                                               const InstallerFields& fields,
                                               const std::vector<InstallerPackage>& packages) {
  return BuildInstallerImage(ReadWholeFile(stubPath), fields, packages);
}
