#include "builder/makeinstaller.h"

#include <fstream>
#include <stdexcept>

#include "builder/collect.h"
#include "builder/installer.h"
#include "builder/installerproject.h"
#include "builder/packagecheck.h"
#include "builder/picture.h"

namespace fs = std::filesystem;

namespace {

std::vector<InstallerPackage> PackArchives(const fs::path& tomlFile, const InstallerProject& project,
                                           const MakeInstallerOptions& build, uint64_t total) {
  std::vector<InstallerPackage> packages;
  AceOptions options = build.archive;
  uint64_t before = 0;
  for (const auto& source : project.packages) {
    if (build.progress) options.progress = [&](uint64_t done) { build.progress(before + done, total); };
    std::vector<AceMember> members;
    try {
      members = CollectTree(source.source);
    } catch (const std::runtime_error& e) {
      throw ProjectError(tomlFile.string() + ": " + source.key + ".source: " + e.what());
    }
    InstallerPackage package;
    package.name = source.name;
    package.memberCount = static_cast<int32_t>(members.size());
    package.archive = WriteAceArchive(members, options);
    for (const AceMember& member : members) before += member.data.size();
    packages.push_back(std::move(package));
  }
  return packages;
}

// The distributor's pictures as the installer draws them; the splash's
// size becomes the settings' splash size.
std::vector<unsigned char> ReadPictures(const fs::path& tomlFile, InstallerProject& project) {
  IndexedPicture splash, icon;
  auto read = [&](const fs::path& path, const char* key, bool forIcon, IndexedPicture& picture) {
    try {
      picture = ReadIndexedPicture(path.string(), forIcon, WizardIconPixels);
    } catch (const std::runtime_error& e) {
      throw ProjectError(tomlFile.string() + ": " + key + ": \"" + path.string() + "\" " + e.what() +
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

}  // namespace

void WriteFileAtomically(const fs::path& path, const std::vector<unsigned char>& bytes, fs::perms permissions) {
  fs::path temporary = path;
  temporary += ".partial";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      throw std::runtime_error("cannot write " + path.string());
    }
  }
  std::error_code error;
  fs::permissions(temporary, permissions, error);
  if (!error) fs::rename(temporary, path, error);
  if (error) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw std::runtime_error("cannot write " + path.string() + ": " + error.message());
  }
}

MakeInstallerReport MakeInstaller(const fs::path& tomlFile, const MakeInstallerOptions& options) {
  CheckOutput(tomlFile, options);
  InstallerProject project = ReadInstallerProject(tomlFile);
  std::vector<unsigned char> pictures = ReadPictures(tomlFile, project);
  PackageSurvey survey = SurveyPackages(tomlFile, project);
  std::vector<InstallerPackage> packages = PackArchives(tomlFile, project, options, survey.bytes);
  std::vector<unsigned char> image;
  try {
    image = BuildInstallerImage(options.stub.string(), project.fields, packages);
  } catch (const std::invalid_argument& e) {
    throw ProjectError(tomlFile.string() + ": " + e.what());
  }
  // Behind everything else, where no search for a record reaches them.
  image.insert(image.end(), pictures.begin(), pictures.end());
  WriteFileAtomically(options.output, image,
                      fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                          fs::perms::others_read | fs::perms::others_exec);
  MakeInstallerReport report;
  report.packages = static_cast<int>(packages.size());
  for (const auto& p : packages) report.members += p.memberCount;
  report.bytes = image.size();
  report.warnings = survey.warnings;
  return report;
}
