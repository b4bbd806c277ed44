// The extension record the builder writes between the last archive and the
// pictures: the installer file's readers that know nothing of it still read
// every package and the pictures behind it.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/builder/samplefields.h"
#include "builder/installer.h"
#include "builder/installerfile.h"
#include "builder/makeinstaller.h"
#include "builder/payloadcheck.h"
#include "builder/picture.h"
#include "core/packagemarks.h"
#include "core/payload.h"
#include "tests/builder/hostfiles.h"

namespace {

class ExtensionRecordFile : public ScratchTest {
 protected:
  // The installer's own reading of the file at start-up.
  void LoadAsTheInstaller(const std::filesystem::path& file) {
    SelfFile = std::fopen(file.c_str(), "rb");
    ASSERT_NE(SelfFile, nullptr);
    EXPECT_EQ(LoadSettings(), 1);
    LoadPackageMarks();
    std::fclose(SelfFile);
    SelfFile = nullptr;
  }
};

TEST_F(ExtensionRecordFile, ReadersThatDoNotKnowItReadPackagesAndPictures) {
  InstallerFields fields = SampleInstallerFields();
  std::vector<InstallerPackage> packages = {{"A", {'x', 'y'}, 1}, {"B", {'z'}, 1}};
  std::vector<unsigned char> stub = {'M', 'Z', 1, 2, 3};
  std::vector<unsigned char> image = BuildInstallerImage(stub, fields, packages);
  IndexedPicture splash;
  splash.width = 3;
  splash.height = 2;
  splash.palette.assign(768, 0);
  splash.pixels.assign(6, 1);
  std::vector<unsigned char> pictures = BoundPicturesBytes(&splash, nullptr);
  PayloadCheck check = StartPayloadCheck(stub.size(), fields, packages);
  TakePayloadBytes(check, image.data(), image.size());
  std::string extension = ExtensionRecordFor(check, pictures);
  ASSERT_EQ(extension.rfind("TARVEN-EXT1-", 0), 0u) << extension;
  // The tag is none of the other records' and holds none of them.
  for (const char* tag : {"TARVEN-HEADER", "TARVEN-ACE", "TARVEN-PICT"})
    EXPECT_EQ(extension.find(tag), std::string::npos) << tag;

  std::string file(image.begin(), image.end());
  file += extension + std::string(pictures.begin(), pictures.end());
  WriteFile(root / "setup.exe", file);
  InstallerContents contents = ReadInstallerFile((root / "setup.exe").string());

  ASSERT_EQ(contents.packages.size(), 2u);
  for (const PackageArchive& package : contents.packages) EXPECT_EQ(package.fault, "") << package.name;
  EXPECT_EQ(contents.packages[1].size, 1);
  EXPECT_EQ(contents.splashWidth, 3u);
  EXPECT_EQ(contents.splashHeight, 2u);
}

// Twenty packages, as many as an installer holds, each with its flags and
// size: the builder takes the keys from the description, and both the
// installer and tarven's reader find every one of them.
TEST_F(ExtensionRecordFile, PackageKeysReachTheInstallerForEveryPackage) {
  std::string description = "product = \"Sample\"\ntitle = \"Sample Installer\"\ndestination = 'C:\\SAMPLE'\n";
  for (int k = 0; k < MaxPackages; ++k) {
    std::string files = "p" + std::to_string(k);
    WriteFile(root / files / "sub" / "a.txt", std::string(static_cast<size_t>(k) * 1000 + 1, 'a'));
    WriteFile(root / files / "b.txt", "b");
    description += "[[package]]\nname = \"P" + std::to_string(k) + "\"\nsource = \"" + files + "\"\n";
    if (k % 3 == 1) description += "selected = true\n";
    if (k % 3 == 2) description += "required = true\nselected = false\n";
    if (k == 0) description += "selected = false\nrequired = false\n";
  }
  WriteFile(root / "INSTALLER.toml", description);
  MakeInstallerOptions options;
  options.stub = std::filesystem::path(TARVEN_BIN_DIR) / "tarven-stub";
  options.output = root / "setup.exe";
  MakeInstaller(root / "INSTALLER.toml", options);

  LoadAsTheInstaller(options.output);
  InstallerContents contents = ReadInstallerFile(options.output.string());
  ASSERT_EQ(contents.packages.size(), static_cast<size_t>(MaxPackages));
  for (int k = 0; k < MaxPackages; ++k) {
    SCOPED_TRACE(k);
    bool required = k % 3 == 2, selected = k % 3 != 0;  // a required package's line is marked too
    EXPECT_EQ(PackageMarks.Required[k], required);
    EXPECT_EQ(PackageMarks.Selected[k], selected);
    EXPECT_EQ(PackageMarks.UnpackedSize[k], k * 1000 + 2) << "its files' bytes, directories none";
    EXPECT_EQ(contents.packages[static_cast<size_t>(k)].required, required);
    EXPECT_EQ(contents.packages[static_cast<size_t>(k)].selected, selected);
  }
}

// Installers made before the keys: without the extension record, or with
// one of checks alone. Nothing is marked, no size is known.
TEST_F(ExtensionRecordFile, InstallersWithoutPackageKeysMarkNothing) {
  std::vector<InstallerPackage> packages = {{"A", {'x', 'y'}, 1}, {"B", {'z'}, 1}};
  std::vector<unsigned char> image = BuildInstallerImage({'M', 'Z'}, SampleInstallerFields(), packages);
  PayloadCheck check = StartPayloadCheck(2, SampleInstallerFields(), packages);
  TakePayloadBytes(check, image.data(), image.size());
  std::string plain(image.begin(), image.end());
  for (const std::string& file : {plain, plain + ExtensionRecordFor(check, {})}) {
    PackageMarks.Selected[0] = PackageMarks.Required[1] = 1;
    WriteFile(root / "setup.exe", file);
    LoadAsTheInstaller(root / "setup.exe");
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(PackageMarks.Selected[k], 0);
      EXPECT_EQ(PackageMarks.Required[k], 0);
      EXPECT_EQ(PackageMarks.UnpackedSize[k], -1);
    }
  }
}

// The installer is written in pieces of whatever size: the check values are
// those of its parts however the pieces fall on their ends.
TEST_F(ExtensionRecordFile, ChecksDoNotDependOnHowTheBytesArePieced) {
  InstallerFields fields = SampleInstallerFields();
  std::vector<InstallerPackage> packages = {{"A", {'x', 'y', 'z'}, 1}, {"B", {'w'}, 1}};
  std::vector<unsigned char> stub = {'M', 'Z', 1};
  std::vector<unsigned char> image = BuildInstallerImage(stub, fields, packages);
  PayloadCheck whole = StartPayloadCheck(stub.size(), fields, packages);
  TakePayloadBytes(whole, image.data(), image.size());
  PayloadCheck bytewise = StartPayloadCheck(stub.size(), fields, packages);
  for (unsigned char byte : image) TakePayloadBytes(bytewise, &byte, 1);
  EXPECT_EQ(bytewise.parts, whole.parts);
  EXPECT_EQ(ExtensionRecordFor(bytewise, {}), ExtensionRecordFor(whole, {}));
}

}  // namespace
