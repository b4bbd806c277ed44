// The extension record the builder writes between the last archive and the
// pictures: the installer file's readers that know nothing of it still read
// every package and the pictures behind it.
#include <gtest/gtest.h>

#include "builder/installer.h"
#include "builder/installerfile.h"
#include "builder/payloadcheck.h"
#include "builder/picture.h"
#include "tests/builder/hostfiles.h"

namespace {

class ExtensionRecordFile : public ScratchTest {};

InstallerFields SampleFields() {
  InstallerFields fields;
  fields.product = "Sample";
  fields.version = "1.0";
  fields.title = "Sample Installer";
  fields.destination = "C:\\SAMPLE";
  return fields;
}

TEST_F(ExtensionRecordFile, ReadersThatDoNotKnowItReadPackagesAndPictures) {
  InstallerFields fields = SampleFields();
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

// The installer is written in pieces of whatever size: the check values are
// those of its parts however the pieces fall on their ends.
TEST_F(ExtensionRecordFile, ChecksDoNotDependOnHowTheBytesArePieced) {
  InstallerFields fields = SampleFields();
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
