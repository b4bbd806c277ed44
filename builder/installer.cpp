#include "builder/installer.h"

#include <algorithm>
#include <cerrno>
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

// '-' separates the fields and ';' ends the record, so a value with either would shift the fields
// after it. The index counts from 0 in the order of the record.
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
  if (!in) throw std::runtime_error("cannot read the stub " + path + ": " + std::strerror(errno));
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("cannot read the stub " + path);
  return bytes;
}

}  // namespace

// Joins the values with '-' and closes them with ';', the marker going in front. Limits and field
// contents are checked before the text is returned.
std::string SettingsRecordText(const InstallerFields& fields,
                               const std::vector<InstallerPackage>& packages) {
  if (packages.size() > MaxInstallerPackages)
    throw std::invalid_argument("more than 20 packages");
  // The terminator takes one of the 400 bytes, so 399 is the longest destination accepted.
  if (fields.destination.size() >= DestinationLimit)
    throw std::invalid_argument("destination of 400 bytes or more");
  // The order is the record's format. Twelve values come before the package names, so a complaint
  // about field 12 means the first package's name.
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
  // Measured from behind the marker and including the closing ';', as the reach is counted.
  if (text.size() > SettingsReach)
    throw std::invalid_argument("settings record longer than 32384 bytes");
  return SettingsMarkerText + text;
}

// Keeps empty entries: "a,,b" gives three values and "a," gives two, the last one empty. Only an
// empty list gives none.
std::vector<std::string> ListValues(const std::string& list) {
  std::vector<std::string> values;
  if (list.empty()) return values;
  size_t start = 0;
  for (size_t comma; (comma = list.find(',', start)) != std::string::npos; start = comma + 1)
    values.push_back(list.substr(start, comma - start));
  values.push_back(list.substr(start));
  return values;
}

// The index runs straight into the member count: package 1 with 23 members begins "TARVEN-ACE123",
// which also matches the tag of package 12. WriteInstallerImage refuses the image if there is a
// package 12.
std::string ArchiveRecordText(int index, const InstallerPackage& package) {
  return std::string(ArchiveTagText) + std::to_string(index) + std::to_string(package.memberCount) +
         "-" + std::to_string(ArchiveSizeOf(package)) + ";";
}

void WriteInstallerImage(const std::vector<unsigned char>& stub, const InstallerFields& fields,
                         const std::vector<InstallerPackage>& packages, const ImageSink& put) {
  if (FirstOccurrence(stub, SettingsMarkerText) >= 0)
    throw std::invalid_argument("the stub already holds the settings marker \"TARVEN-HEADER\"");
  std::string settings = SettingsRecordText(fields, packages);
  std::vector<std::string> records;
  uint64_t total = stub.size() + settings.size();
  for (size_t k = 0; k < packages.size(); ++k) {
    records.push_back(ArchiveRecordText(static_cast<int>(k), packages[k]));
    total += records.back().size() + ArchiveSizeOf(packages[k]);
  }
  // The installer holds offsets into its own file in signed 32-bit words.
  if (total > 0x7FFFFFFFu) throw std::invalid_argument("the installer would reach 2 GiB");

  auto emitText = [&](const std::string& text) {
    put(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  };
  put(stub.data(), stub.size());
  emitText(settings);
  std::vector<unsigned char> piece(size_t{1} << 20);
  for (size_t k = 0; k < packages.size(); ++k) {
    emitText(records[k]);
    const InstallerPackage& package = packages[k];
    if (!package.archiveFile) {
      put(package.archive.data(), package.archive.size());
      continue;
    }
    if (std::fseek(package.archiveFile, 0, SEEK_SET) != 0) throw std::runtime_error("cannot read an archive back");
    for (uint64_t left = package.archiveSize; left > 0;) {
      size_t count = static_cast<size_t>(std::min<uint64_t>(left, piece.size()));
      if (std::fread(piece.data(), 1, count, package.archiveFile) != count)
        throw std::runtime_error("cannot read an archive back");
      put(piece.data(), count);
      left -= count;
    }
  }
}

// Holds the whole image in memory; when the tag check throws, the finished bytes are dropped with
// the local vector.
std::vector<unsigned char> BuildInstallerImage(const std::vector<unsigned char>& stub,
                                               const InstallerFields& fields,
                                               const std::vector<InstallerPackage>& packages) {
  std::vector<unsigned char> image;
  WriteInstallerImage(stub, fields, packages,
                      [&](const unsigned char* bytes, size_t count) { image.insert(image.end(), bytes, bytes + count); });
  return image;
}

std::vector<unsigned char> ReadStub(const std::string& stubPath) { return ReadWholeFile(stubPath); }
