// `tarven build`: an installer file from its TOML description.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "builder/acewriter.h"

struct MakeInstallerOptions {
  std::filesystem::path stub;    // the installer program's image
  std::filesystem::path output;
  AceOptions archive;            // how each package's archive is written
  int jobs = 0;                  // packages compressed at once; 0: one per core (at most 6)
  // Told the bytes compressed so far and the bytes of all packages.
  std::function<void(uint64_t done, uint64_t total)> progress;
};

struct MakeInstallerReport {
  int packages = 0;
  int members = 0;
  uintmax_t bytes = 0;
  // Faults the installer survives, each "file: key: what".
  std::vector<std::string> warnings;
};

// Compresses the packages side by side, each into a temporary file beside
// the output, then writes the installer through a file that takes the
// output's name only when every check has passed, so a failed build leaves
// no output file; the file gets the run bit. The file is the same whatever
// the number of jobs. An output that names the description or the stub is
// refused. Throws std::runtime_error (ProjectError for faults of the
// description) with a message for the user.
MakeInstallerReport MakeInstaller(const std::filesystem::path& tomlFile, const MakeInstallerOptions& options);

// Writes bytes to path through a file beside it that is renamed into place,
// with the given permissions; throws std::runtime_error on failure.
void WriteFileAtomically(const std::filesystem::path& path, const std::vector<unsigned char>& bytes,
                         std::filesystem::perms permissions);

// The same with the bytes written by fill; an exception from fill leaves no
// file behind and passes on.
void WriteFileThrough(const std::filesystem::path& path, std::filesystem::perms permissions,
                      const std::function<void(std::FILE*)>& fill);
