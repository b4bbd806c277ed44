// The installer file as the builder lays it out: the records' texts and the
// refusals that keep the installer from reading the wrong bytes.
#include <gtest/gtest.h>

#include <stdexcept>

#include "builder/installer.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Field values the builder accepts, none of them containing the '-' that separates fields in the
// settings record. Tests change one field at a time from here.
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

// The archive bytes need not form an archive: the builder lays out even a single 'x' as it is
// given, with the member count it is told.
InstallerPackage Package(std::string name, Bytes archive, int32_t members) {
  return {std::move(name), std::move(archive), members};
}

TEST(InstallerImage, RecordsReadAsTheInstallerExpects) {
  std::vector<InstallerPackage> one = {Package("Sample 1.0", Bytes(793622, 0), 93)};
  // Fields are joined by '-', and an empty one keeps its separator, hence the doubled dashes.
  // After the fields come the splash size, the number of packages and their names.
  EXPECT_EQ(SettingsRecordText(SampleFields(), one),
            "TARVEN-HEADERSample-1.0-Sample Installer-C:\\SAMPLE--Sample,sample.exe,,<WP_DESKTOP>,,--"
            "HOME,%INSTALLPATH%,2-LIBPATH,%INSTALLPATH%-525-127-1-Sample 1.0;");
  // Package number and member count stand together without a separator: 0 and 93 give "093",
  // followed by the archive's length.
  EXPECT_EQ(ArchiveRecordText(0, one[0]), "TARVEN-ACE093-793622;");

  Bytes stub = {'M', 'Z', 1, 2, 3};
  Bytes image = BuildInstallerImage(stub, SampleFields(), {Package("A", {'x', 'y'}, 1), Package("B", {'z'}, 1)});
  std::string text(image.begin() + 5, image.end());
  EXPECT_EQ(Bytes(image.begin(), image.begin() + 5), stub);
  // Each archive starts right after the ';' of its own record, and the next record follows its
  // last byte without padding, so the recorded length alone tells where an archive ends.
  EXPECT_TRUE(text.ends_with(";TARVEN-ACE01-2;xyTARVEN-ACE11-1;z")) << text;
}

TEST(InstallerImage, RefusesWhatTheInstallerWouldMisread) {
  Bytes stub = {'M', 'Z'};
  InstallerFields dashed = SampleFields();
  dashed.title = "Sample - Installer";
  Bytes markerInStub = {'M', 'Z'};
  for (char c : std::string("TARVEN-HEADER")) markerInStub.push_back(static_cast<unsigned char>(c));
  std::string tag = "..TARVEN-ACE1..";
  std::vector<InstallerPackage> twelve;
  // Thirteen packages, P0 to P12, since the clash needs a package numbered 12. Package 1 with 25
  // members gets a record starting "TARVEN-ACE125".
  for (int k = 0; k < 13; ++k) twelve.push_back(Package("P" + std::to_string(k), {'a'}, k == 1 ? 25 : 1));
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
      // Package 0's bytes hold package 1's tag ahead of its record.
      {"a tag inside an archive", stub, SampleFields(), {Package("A", Bytes(tag.begin(), tag.end()), 1),
                                                          Package("B", {'x'}, 1)}},
      // "TARVEN-ACE1" + "25" reads as package 12's tag with count 5.
      {"package 1's record as package 12's", stub, SampleFields(), twelve},
  };
  InstallerFields longPath = SampleFields();
  // With the three characters of "C:\" this makes 400 bytes, which is refused; the 399 bytes tried
  // after the loop are accepted, so the limit is checked from both sides.
  longPath.destination = "C:\\" + std::string(397, 'D');
  cases.push_back({"a destination of 400 bytes", stub, longPath, {Package("A", {'x'}, 1)}});
  for (const auto& c : cases) EXPECT_THROW(BuildInstallerImage(c.stub, c.fields, c.packages), std::invalid_argument) << c.what;

  longPath.destination = "C:\\" + std::string(396, 'D');
  EXPECT_NO_THROW(BuildInstallerImage(stub, longPath, {Package("A", {'x'}, 1)}));
}

}  // namespace
