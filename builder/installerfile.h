// Reading an installer file as the installer itself reads it: the settings
// record behind the first settings marker, and each package's archive
// record in the chain that follows it (each archive's length leading to the
// next record), or, where the chain is broken, at the first occurrence of
// its tag behind the settings record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "builder/installer.h"

struct PackageArchive {
  std::string name;
  int32_t memberCount = 0;  // as the archive record gives it
  long start = 0;           // offset of the archive's first byte in the file
  long size = 0;
  std::string fault;        // why the installer could not extract it; empty when it can
  bool selected = false;    // as the extension record behind the chain tells
  bool required = false;
};

struct InstallerContents {
  uintmax_t fileSize = 0;
  // Sizes of the pictures its maker bound to it (0 x 0: the installer's own).
  uint32_t splashWidth = 0, splashHeight = 0, iconWidth = 0, iconHeight = 0;
  InstallerFields fields;
  int32_t packageCount = 0;  // field 11
  unsigned codePage = 0;     // the texts' and names' code page; 0 (NoCodePage) when the file tells none
  std::vector<PackageArchive> packages;
};

// Throws std::runtime_error when the file cannot be read, has no settings
// marker or its record has no ';' within the installer's reach. A package
// whose archive record is missing or whose archive runs past the file's end
// is listed with its fault.
InstallerContents ReadInstallerFile(const std::string& path);
