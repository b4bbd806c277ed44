#include "builder/makeinstaller.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "builder/codepagetext.h"
#include "builder/collect.h"
#include "builder/entrycheck.h"
#include "builder/installer.h"
#include "builder/installerfile.h"
#include "builder/installerproject.h"
#include "builder/packagecheck.h"
#include "builder/partialremoval.h"
#include "builder/payloadcheck.h"
#include "builder/picture.h"

namespace fs = std::filesystem;

namespace {

// Each compressor with its buffers holds about 10 MB; this many at once
// stay well within the memory a build may take whatever the machine.
constexpr unsigned MaxJobs = 6;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;

// A file without a name in directory, gone when it is closed.
OwnedFile AnonymousFile(const fs::path& directory) {
  // An output such as setup.exe has an empty parent path, which open would refuse, so the current
  // directory stands in for it.
  int fd = open(directory.empty() ? "." : directory.c_str(), O_TMPFILE | O_RDWR, 0600);
  std::FILE* file = fd >= 0 ? fdopen(fd, "w+b") : nullptr;
  // Once fdopen succeeds the stream owns the descriptor; when it fails the descriptor is still
  // ours to close.
  if (!file && fd >= 0) close(fd);
  // Some file systems do not support O_TMPFILE. The fallback file is unnamed too, but lies in the
  // system's temporary directory and not beside the output.
  if (!file) file = std::tmpfile();
  if (!file) throw std::runtime_error("cannot make a temporary file in " + directory.string());
  return OwnedFile(file);
}

// The directory the packages' archives are written in, as a message names it.
std::string WhereArchivesGo(const fs::path& directory) {
  return "a temporary file in " + (directory.empty() ? std::string(".") : directory.string());
}

ProjectError SourceError(const fs::path& tomlFile, const PackageSource& source, const std::exception& e) {
  return ProjectError(source.where + ": " + e.what());
}

struct PackedPackage {
  OwnedFile archive;
  uint64_t archiveSize = 0;
  int32_t memberCount = 0;
  int64_t unpackedSize = 0;  // of its files
};

// The package's tree is walked while its archive is written, so neither
// its contents nor the list of its files are held whole.
// The members are named in the installer's code page.
void PackOne(const fs::path& tomlFile, const PackageSource& source, PackedPackage& package,
             const AceOptions& options, const fs::path& directory, unsigned codePage) {
  package.archive = AnonymousFile(directory);
  FileOutput out(package.archive.get());
  auto next = [&](TreeWalk& walk, AceMember& member) {
    if (!walk.Next(member)) return false;
    if (!member.directory) package.unpackedSize += static_cast<int64_t>(MemberSize(member));
    member.name = CodePageMemberName(member.name, codePage, CodePageChosenIn::Description);
    return true;
  };
  try {
    TreeWalk walk(source.source);
    size_t members = WriteAceArchive([&](AceMember& member) { return next(walk, member); }, options, out);
    package.memberCount = static_cast<int32_t>(members);
  } catch (const ArchiveWriteError& e) {
    // The package is packed beside the installer: a full disk there is
    // not the package's fault.
    throw ProjectError(source.where + ": cannot pack it into " + WhereArchivesGo(directory) + ": " + e.what());
  } catch (const std::runtime_error& e) {
    throw SourceError(tomlFile, source, e);
  }
  if (std::fflush(package.archive.get()) != 0)
    throw ProjectError(source.where + ": cannot pack it into " + WhereArchivesGo(directory) + ": " +
                       std::strerror(errno));
  package.archiveSize = out.Size();
}

// Every package's archive, jobs of them at once; each archive depends only
// on its own members, so the order they finish in changes nothing. The
// first failure in package order is the one reported.
std::vector<PackedPackage> PackAll(const fs::path& tomlFile, const InstallerProject& project,
                                   const MakeInstallerOptions& build, uint64_t total) {
  std::vector<PackedPackage> packages(project.packages.size());
  const fs::path directory = build.output.parent_path();
  const int jobs = build.jobs;
  // Each package tells its own bytes done; the sum goes on, one at a time.
  std::mutex progressLock;
  uint64_t done = 0;
  unsigned wanted = jobs > 0 ? static_cast<unsigned>(jobs) : std::max(1u, std::thread::hardware_concurrency());
  unsigned workers = std::min<unsigned>({wanted, MaxJobs, static_cast<unsigned>(packages.size())});
  auto optionsOfOne = [&] {
    AceOptions options = build.archive;
    // The jobs packages do not take parse pieces of their long members.
    options.threads = std::max(1u, std::min(wanted, MaxJobs) / workers);
    if (build.progress)
      options.progress = [&, last = uint64_t{0}](uint64_t packageDone) mutable {
        std::lock_guard<std::mutex> hold(progressLock);
        done += packageDone - last;
        last = packageDone;
        build.progress(done, total);
      };
    return options;
  };
  std::vector<std::exception_ptr> failures(packages.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t k; (k = next++) < packages.size();) {
      try {
        PackOne(tomlFile, project.packages[k], packages[k], optionsOfOne(), directory, project.codePage);
      } catch (...) {
        failures[k] = std::current_exception();
      }
    }
  };
  std::vector<std::thread> threads;
  for (unsigned t = 1; t < workers; ++t) threads.emplace_back(work);
  work();
  for (auto& thread : threads) thread.join();
  for (auto& failure : failures)
    if (failure) std::rethrow_exception(failure);
  return packages;
}

// The distributor's pictures as the installer draws them; the splash's
// size becomes the settings' splash size.
std::vector<unsigned char> ReadPictures(const fs::path& tomlFile, InstallerProject& project) {
  IndexedPicture splash, icon;
  auto read = [&](const fs::path& path, const char* key, bool forIcon, IndexedPicture& picture) {
    try {
      picture = ReadIndexedPicture(path.string(), forIcon, WizardIconPixels);
    } catch (const PictureLibraryMissing& e) {
      throw ProjectError(KeyPlace(tomlFile, project, key) + ": \"" + path.string() + "\": " + e.what());
    } catch (const std::runtime_error& e) {
      throw ProjectError(KeyPlace(tomlFile, project, key) + ": \"" + path.string() + "\" " + e.what() +
                         "; give a PNG or BMP picture");
    }
  };
  if (!project.splashImage.empty()) {
    read(project.splashImage, "splash.image", false, splash);
    project.fields.splashWidth = static_cast<int32_t>(splash.width);
    project.fields.splashHeight = static_cast<int32_t>(splash.height);
  }
  if (!project.iconImage.empty()) read(project.iconImage, "icon", true, icon);
  return BoundPicturesBytes(project.splashImage.empty() ? nullptr : &splash,
                            project.iconImage.empty() ? nullptr : &icon);
}

bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code error;
  // Compares the files themselves, so a link to the description or stub is caught. It fails when
  // the output does not exist yet; the paths are then compared with links and dots resolved as far
  // as they exist.
  if (fs::equivalent(a, b, error)) return true;
  return fs::weakly_canonical(a, error) == fs::weakly_canonical(b, error);
}

// Writing the installer over its own description or stub would lose it.
void CheckOutput(const fs::path& tomlFile, const MakeInstallerOptions& options) {
  if (SameFile(options.output, tomlFile))
    throw ProjectError(tomlFile.string() + ": -o: names the description itself, which the installer would "
                       "overwrite; give another file, such as -o " +
                       fs::path(tomlFile).replace_extension(".exe").filename().string());
  if (SameFile(options.output, options.stub))
    throw ProjectError(tomlFile.string() + ": -o: names the installer program (the stub), which the "
                       "installer would overwrite; give another file");
}

// An output inside a package's source is passed over as the package is
// packed: an installer left there by an earlier build is replaced, but a
// file of the product would be lost with it.
void CheckOutputAmongSources(const InstallerProject& project, const MakeInstallerOptions& options) {
  std::error_code error;
  if (!fs::is_regular_file(options.output, error)) return;
  fs::path output = fs::weakly_canonical(options.output, error);
  if (error) return;
  for (const auto& source : project.packages) {
    fs::path root = fs::weakly_canonical(source.source, error);
    if (error) continue;
    auto [ends, rest] = std::mismatch(root.begin(), root.end(), output.begin(), output.end());
    if (ends != root.end()) continue;
    try {
      ReadInstallerFile(options.output.string());
      return;  // an earlier build's installer
    } catch (const std::runtime_error&) {
    }
    throw ProjectError(source.where + ": -o: " + options.output.string() +
                       " is a file of this package, which the installer would overwrite; give another file");
  }
}

}  // namespace

void WriteFileThrough(const fs::path& path, fs::perms permissions, const std::function<void(std::FILE*)>& fill) {
  fs::path temporary = path;
  temporary += ".partial";
  RemovePartialOnSignal(temporary.c_str());
  struct Forget {
    ~Forget() { ForgetPartialFile(); }
  } forget;
  std::FILE* file = std::fopen(temporary.c_str(), "w+b");
  if (!file) throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(errno));
  auto discard = [&] {
    std::error_code ignored;
    fs::remove(temporary, ignored);
  };
  try {
    fill(file);
  } catch (...) {
    std::fclose(file);
    discard();
    throw;
  }
  if (std::fclose(file) != 0) {
    int reason = errno;
    discard();
    throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(reason));
  }
  std::error_code error;
  fs::permissions(temporary, permissions, error);
  if (!error) fs::rename(temporary, path, error);
  if (error) {
    discard();
    throw std::runtime_error("cannot write " + path.string() + ": " + error.message());
  }
}

void WriteFileAtomically(const fs::path& path, const std::vector<unsigned char>& bytes, fs::perms permissions) {
  WriteFileThrough(path, permissions, [&](std::FILE* file) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
      throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(errno));
  });
}

MakeInstallerReport MakeInstaller(const fs::path& tomlFile, const MakeInstallerOptions& options) {
  CheckOutput(tomlFile, options);
  // An installer written into a package's source, left there by the last
  // build, is no file of the product.
  PassOverInWalks(options.output);
  InstallerProject project = ReadInstallerProject(tomlFile);
  CheckOutputAmongSources(project, options);
  std::vector<unsigned char> pictures = ReadPictures(tomlFile, project);
  PackageSurvey survey = SurveyPackages(tomlFile, project);
  // A source that cannot be walked is found before the long part.
  for (const auto& source : project.packages) {
    try {
      TreeWalk check(source.source);
    } catch (const std::runtime_error& e) {
      throw SourceError(tomlFile, source, e);
    }
  }
  std::vector<unsigned char> stub = ReadStub(options.stub.string());
  std::vector<InstallerPackage> packages;
  for (const auto& source : project.packages) {
    InstallerPackage package;
    package.name = source.name;
    package.selected = source.selected;
    package.required = source.required;
    packages.push_back(std::move(package));
  }
  // So are faults of the settings.
  try {
    SettingsRecordText(project.fields, packages);
  } catch (const std::invalid_argument& e) {
    throw ProjectError(tomlFile.string() + ": " + e.what());
  }
  std::vector<PackedPackage> packed = PackAll(tomlFile, project, options, survey.bytes);
  for (size_t k = 0; k < packed.size(); ++k) {
    packages[k].memberCount = packed[k].memberCount;
    packages[k].archiveFile = packed[k].archive.get();
    packages[k].archiveSize = packed[k].archiveSize;
    packages[k].unpackedSize = packed[k].unpackedSize;
  }
  MakeInstallerReport report;
  auto fill = [&](std::FILE* file) {
    PayloadCheck check = StartPayloadCheck(stub.size(), project.fields, packages);
    auto put = [&](const unsigned char* bytes, size_t count) {
      if (count && std::fwrite(bytes, 1, count, file) != count)
        throw std::runtime_error("cannot write " + options.output.string() + ": " + std::strerror(errno));
      report.bytes += count;
    };
    WriteInstallerImage(stub, project.fields, packages, [&](const unsigned char* bytes, size_t count) {
      TakePayloadBytes(check, bytes, count);
      put(bytes, count);
    });
    // Behind the last archive, where the walk along the records ends; the
    // pictures behind everything else, where no search for a record
    // reaches them.
    std::string extension = ExtensionRecordFor(check, pictures, packages, project.codePage);
    put(reinterpret_cast<const unsigned char*>(extension.data()), extension.size());
    put(pictures.data(), pictures.size());
  };
  try {
    WriteFileThrough(options.output,
                     fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                         fs::perms::others_exec,
                     fill);
  } catch (const std::invalid_argument& e) {
    throw ProjectError(tomlFile.string() + ": " + e.what());
  }
  report.packages = static_cast<int>(packages.size());
  for (const auto& p : packages) report.members += p.memberCount;
  report.warnings = project.warnings;
  std::vector<std::string> locations = LocationWarnings(tomlFile, project);
  report.warnings.insert(report.warnings.end(), locations.begin(), locations.end());
  report.warnings.insert(report.warnings.end(), survey.warnings.begin(), survey.warnings.end());
  return report;
}
