// Making an installer file: the stub program's image, then the settings
// record, then one archive record and archive per package, in package order.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

struct InstallerFields {
  std::string product;         // field 0
  std::string version;         // 1
  std::string title;           // 2
  std::string destination;     // 3
  std::string folders;         // 4: groups of five, comma-separated
  std::string programs;        // 5: groups of six
  std::string shadows;         // 6: groups of three
  std::string configSet;       // 7: triples name,value,mode
  std::string configPath;      // 8: pairs name,value
  int32_t splashWidth = 525;   // 9
  int32_t splashHeight = 127;  // 10
};

struct InstallerPackage {
  std::string name;                    // fields 12 and on
  std::vector<unsigned char> archive;  // an ACE archive, unless it waits in archiveFile
  int32_t memberCount = 0;             // directories included
  std::FILE* archiveFile = nullptr;    // when set: the archive, archiveSize bytes from the file's start
  uint64_t archiveSize = 0;
  // What the extension record says of it: its line opens marked, it is
  // always installed, the bytes of its files (-1: not told).
  bool selected = false;
  bool required = false;
  int64_t unpackedSize = -1;
};

inline uint64_t ArchiveSizeOf(const InstallerPackage& package) {
  return package.archiveFile ? package.archiveSize : package.archive.size();
}

inline constexpr int MaxInstallerPackages = 20;

// "TARVEN-HEADER" then the fields joined by '-' and ended by ';'. Throws
// std::invalid_argument when a field holds '-' or ';' or the record is too
// long for the installer to read.
std::string SettingsRecordText(const InstallerFields& fields,
                               const std::vector<InstallerPackage>& packages);

// The values of a comma-separated list field (objects, CONFIG.SYS entries),
// in order; none for an empty field.
std::vector<std::string> ListValues(const std::string& list);

// "TARVEN-ACE" index count '-' length ';'.
std::string ArchiveRecordText(int index, const InstallerPackage& package);

// The installer file's bytes. Throws std::invalid_argument when the stub
// already holds the settings marker, when there are more than 20 packages,
// or when the file would reach 2 GiB. The records stand in a chain, which
// the installer walks from the settings record, so a tag that also occurs
// in an archive or in an earlier record (package 1's with 25 members reads
// "TARVEN-ACE125") does not mislead it.
std::vector<unsigned char> BuildInstallerImage(const std::vector<unsigned char>& stub,
                                               const InstallerFields& fields,
                                               const std::vector<InstallerPackage>& packages);

// The same bytes handed to put piece by piece, with the archives copied
// from their files. On an exception the output is to be dropped. Throws std::runtime_error when an archive file cannot be read.
using ImageSink = std::function<void(const unsigned char* bytes, size_t count)>;
void WriteInstallerImage(const std::vector<unsigned char>& stub, const InstallerFields& fields,
                         const std::vector<InstallerPackage>& packages, const ImageSink& put);

// The stub's bytes; throws std::runtime_error when it cannot be read.
std::vector<unsigned char> ReadStub(const std::string& stubPath);
