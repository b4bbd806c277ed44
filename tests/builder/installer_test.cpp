// The installer file as the builder lays it out: the records' texts, the
// refusals that keep the installer from reading the wrong bytes, and the
// file read back along its chain of records.
#include <gtest/gtest.h>

#include <stdexcept>

#include "builder/installer.h"
#include "builder/installerfile.h"
#include "tests/builder/hostfiles.h"

namespace {

using Bytes = std::vector<unsigned char>;

// None of these values holds a dash, because dashes separate the fields in the settings record. An
// empty field shows there as two dashes in a row.
InstallerFields SampleFields() {
  InstallerFields f;
  f.product = "Sample";
  f.version = "1.0";
  f.title = "Sample Installer";
  f.destination = "C:\\SAMPLE";
  f.programs = "Sample,sample.exe,,<WP_DESKTOP>,,";
  f.configSet = "HOME,%INSTALLPATH%,2";
  f.configPath = "LIBPATH,%INSTALLPATH%";
  return f;
}

using InstallerFileTest = ScratchTest;

InstallerPackage Package(std::string name, Bytes archive, int32_t members) {
  return {std::move(name), std::move(archive), members};
}

TEST(InstallerImage, RecordsReadAsTheInstallerExpects) {
  std::vector<InstallerPackage> one = {Package("Sample 1.0", Bytes(793622, 0), 93)};
  EXPECT_EQ(SettingsRecordText(SampleFields(), one),
            "TARVEN-HEADERSample-1.0-Sample Installer-C:\\SAMPLE--Sample,sample.exe,,<WP_DESKTOP>,,--"
            "HOME,%INSTALLPATH%,2-LIBPATH,%INSTALLPATH%-525-127-1-Sample 1.0;");
  // Package number 0 and member count 93 stand together without a separator; then come a dash and
  // the archive's size in bytes.
  EXPECT_EQ(ArchiveRecordText(0, one[0]), "TARVEN-ACE093-793622;");

  Bytes stub = {'M', 'Z', 1, 2, 3};
  // The image is the unchanged stub, the settings record up to its semicolon, then each package's
  // record followed by its archive. TARVEN-ACE01-2; is package 0 with 1 member and 2 bytes, here
  // xy.
  Bytes image = BuildInstallerImage(stub, SampleFields(), {Package("A", {'x', 'y'}, 1), Package("B", {'z'}, 1)});
  std::string text(image.begin() + 5, image.end());
  EXPECT_EQ(Bytes(image.begin(), image.begin() + 5), stub);
  EXPECT_TRUE(text.ends_with(";TARVEN-ACE01-2;xyTARVEN-ACE11-1;z")) << text;
}

TEST(InstallerImage, RefusesWhatTheInstallerWouldMisread) {
  Bytes stub = {'M', 'Z'};
  InstallerFields dashed = SampleFields();
  dashed.title = "Sample - Installer";
  // A search for the settings record by its tag would stop at this copy in the stub, ahead of the
  // real one.
  Bytes markerInStub = {'M', 'Z'};
  for (char c : std::string("TARVEN-HEADER")) markerInStub.push_back(static_cast<unsigned char>(c));
  struct Case {
    const char* what;
    Bytes stub;
    InstallerFields fields;
    std::vector<InstallerPackage> packages;
  };
  std::vector<Case> cases = {
      {"a field with '-'", stub, dashed, {Package("A", {'x'}, 1)}},
      {"a package name with ';'", stub, SampleFields(), {Package("A;B", {'x'}, 1)}},
      {"the marker in the stub", markerInStub, SampleFields(), {Package("A", {'x'}, 1)}},
      {"21 packages", stub, SampleFields(), std::vector<InstallerPackage>(21, Package("A", {'x'}, 1))},
  };
  // With the three bytes of the drive and backslash this path has 400 bytes and is refused. The
  // one with 396 letters has 399 and passes, so the two pin the limit from both sides.
  InstallerFields longPath = SampleFields();
  longPath.destination = "C:\\" + std::string(397, 'D');
  cases.push_back({"a destination of 400 bytes", stub, longPath, {Package("A", {'x'}, 1)}});
  for (const auto& c : cases) EXPECT_THROW(BuildInstallerImage(c.stub, c.fields, c.packages), std::invalid_argument) << c.what;

  longPath.destination = "C:\\" + std::string(396, 'D');
  EXPECT_NO_THROW(BuildInstallerImage(stub, longPath, {Package("A", {'x'}, 1)}));
}

// Tags that also occur earlier in the file, where a search from the start
// would find them first: the file is still read package by package along
// the chain of records.
TEST_F(InstallerFileTest, TagsThatOccurEarlierDoNotMisleadTheReader) {
  // As the first package's archive this looks like the start of package 1's record, so the reader
  // has to step over the archive by its size.
  std::string tag = "..TARVEN-ACE1-9;..";
  std::vector<InstallerPackage> thirteen;
  // "TARVEN-ACE1" + "25" begins with package 12's tag.
  for (int k = 0; k < 13; ++k) thirteen.push_back(Package("P" + std::to_string(k), Bytes(k + 1, 'a'), k == 1 ? 25 : 1));
  const std::vector<InstallerPackage> cases[] = {
      {Package("A", Bytes(tag.begin(), tag.end()), 1), Package("B", {'x'}, 1)},
      thirteen,
  };
  for (const auto& packages : cases) {
    Bytes image = BuildInstallerImage({'M', 'Z'}, SampleFields(), packages);
    WriteFile(root / "i.exe", std::string(image.begin(), image.end()));
    InstallerContents contents = ReadInstallerFile((root / "i.exe").string());
    ASSERT_EQ(contents.packages.size(), packages.size());
    // Expected positions are worked out backwards, since the image ends with the last archive. In
    // the first case B's one byte starts at size - 1 and its record TARVEN-ACE11-1; takes 15, so
    // A's 18 bytes start at size - 34.
    long at = static_cast<long>(image.size());
    for (size_t k = packages.size(); k-- > 0;) {
      const PackageArchive& read = contents.packages[k];
      at -= static_cast<long>(packages[k].archive.size());
      EXPECT_EQ(read.fault, "") << k;
      EXPECT_EQ(read.start, at) << k;
      EXPECT_EQ(read.size, static_cast<long>(packages[k].archive.size())) << k;
      EXPECT_EQ(read.memberCount, packages[k].memberCount) << k;
      at -= static_cast<long>(ArchiveRecordText(static_cast<int>(k), packages[k]).size());
    }
  }
}

}  // namespace
