// The settings record: fields, numbers, package names and the record's reach.
#include <gtest/gtest.h>

#include <cstring>

#include "core/payload.h"
#include "selffile.h"

namespace {

// Loads a record built by PayloadFile, which adds the marker and the closing ';', and returns what
// LoadSettings reports: 1 for an accepted record, 0 for a refused one. The temporary file is
// closed on return, so tests read the outcome from globals such as InstallSettings and
// SettingsEnd, not from SelfFile.
int LoadFrom(const std::string& fields, const std::string& image = "image") {
  SelfFileBytes self(PayloadFile(fields, {}, image));
  return LoadSettings();
}

TEST(LoadSettings, SampleRecordFillsEveryField) {
  // The order of the fields is the format here. The two doubled '-' (behind C:\SAMPLE and where
  // the literals join) leave FolderObjects and ShadowObjects empty without shifting the later
  // fields.
  ASSERT_EQ(LoadFrom("Sample-1.0-Sample Installer-C:\\SAMPLE--Sample,sample.exe,,<WP_DESKTOP>,,-"
                     "-HOME,%INSTALLPATH%,2-LIBPATH,%INSTALLPATH%-525-127-1-Sample 1.0"),
            1);
  const InstallSettingsRecord& s = InstallSettings;
  EXPECT_STREQ(s.ProductName, "Sample");
  EXPECT_STREQ(s.ProductVersion, "1.0");
  EXPECT_STREQ(s.InstallerTitle, "Sample Installer");
  EXPECT_STREQ(s.DefaultInstallPath, "C:\\SAMPLE");
  EXPECT_STREQ(s.FolderObjects, "");
  EXPECT_STREQ(s.ProgramObjects, "Sample,sample.exe,,<WP_DESKTOP>,,");
  EXPECT_STREQ(s.ShadowObjects, "");
  EXPECT_STREQ(s.ConfigSetVariables, "HOME,%INSTALLPATH%,2");
  EXPECT_STREQ(s.ConfigPathVariables, "LIBPATH,%INSTALLPATH%");
  EXPECT_EQ(s.SplashWidth, 525);
  EXPECT_EQ(s.SplashHeight, 127);
  EXPECT_EQ(s.PackageCount, 1);
  EXPECT_STREQ(s.PackageNames[0], "Sample 1.0");
  EXPECT_STREQ(s.PackageNames[1], "");
}

// A record of one field is still accepted; missing texts read as "" and missing numbers as 0.
TEST(LoadSettings, FieldsTheRecordDoesNotReachAreEmpty) {
  ASSERT_EQ(LoadFrom("Only"), 1);
  EXPECT_STREQ(InstallSettings.ProductName, "Only");
  for (const char* text : {InstallSettings.ProductVersion, InstallSettings.InstallerTitle,
                           InstallSettings.ConfigPathVariables, InstallSettings.PackageNames[0]})
    EXPECT_STREQ(text, "");
  EXPECT_EQ(InstallSettings.SplashWidth, 0);
  EXPECT_EQ(InstallSettings.PackageCount, 0);
}

// Start-up loads once, but nothing of a first load may show through a
// second one: texts, numbers and names all come from the later record.
TEST(LoadSettings, ASecondLoadKeepsNothingOfTheFirst) {
  // Six '-' behind the path skip the five object and variable fields, so 525 lands in SplashWidth.
  // Each value checked below is non-empty or non-zero after this load.
  ASSERT_EQ(LoadFrom("First-1.0-Title-C:\\FIRST------525-127-2-One-Two"), 1);
  ASSERT_EQ(LoadFrom("Second"), 1);
  const InstallSettingsRecord& s = InstallSettings;
  EXPECT_STREQ(s.ProductName, "Second");
  for (const char* text : {s.ProductVersion, s.DefaultInstallPath, s.PackageNames[0], s.PackageNames[1]})
    EXPECT_STREQ(text, "");
  for (int32_t number : {s.SplashWidth, s.SplashHeight, s.PackageCount}) EXPECT_EQ(number, 0);
}

TEST(LoadSettings, NumberFields) {
  struct Case {
    const char* text;
    int32_t expected;
  } cases[] = {
      {"525", 525},   {" 525", 525},   {"\t 7", 7},   {"12abc", 12},  {"", 0},
      {"abc", 0},     {"+8", 8},       {" 3 4", 3},   {"99999999999", INT32_MAX},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(LoadFrom(std::string("P-V-T-D------") + c.text), 1) << c.text;
    EXPECT_EQ(InstallSettings.SplashWidth, c.expected) << "'" << c.text << "'";
  }
  // Negative numbers go straight to the parser, since in a record the '-' would end the field.
  // Values beyond 32 bits stop at the nearest limit.
  EXPECT_EQ(ParseRecordNumber("-99999999999"), INT32_MIN);
  EXPECT_EQ(ParseRecordNumber("-12"), -12);
}

TEST(LoadSettings, SeparatorsAndFieldTexts) {
  // Two separators in a row give an empty field; ',' and blanks are field text.
  ASSERT_EQ(LoadFrom("A--a, b ,c;-rest"), 1);
  EXPECT_STREQ(InstallSettings.ProductName, "A");
  EXPECT_STREQ(InstallSettings.ProductVersion, "");
  EXPECT_STREQ(InstallSettings.InstallerTitle, "a, b ,c");
  EXPECT_STREQ(InstallSettings.DefaultInstallPath, "");  // the first ';' ends the record
}

// packageCount and names are independent, so a record can promise more or fewer names than it
// carries.
std::string FieldsWithNames(int packageCount, int names) {
  std::string fields = "P-V-T-D------0-0-" + std::to_string(packageCount);
  for (int k = 0; k < names; ++k) fields += "-Name" + std::to_string(k);
  return fields;
}

// The result is the smallest of count, names present and 20: 3 with one name gives 1, 21 with
// twenty gives 20. For -2 the minus acts as a separator, so the count field is empty and reads 0.
TEST(LoadSettings, PackageCountIsNoHigherThanTheNamesAndTwenty) {
  struct Case {
    int count, names, expected;
  } cases[] = {
      {2, 2, 2}, {3, 1, 1}, {5, 0, 0}, {1, 4, 1}, {25, 25, 20}, {21, 20, 20}, {-2, 3, 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(LoadFrom(FieldsWithNames(c.count, c.names)), 1);
    EXPECT_EQ(InstallSettings.PackageCount, c.expected) << c.count << " of " << c.names;
  }
  // Loaded again because the table's last case left its own record in InstallSettings.
  ASSERT_EQ(LoadFrom(FieldsWithNames(25, 25)), 1);
  EXPECT_STREQ(InstallSettings.PackageNames[19], "Name19");  // names beyond the twentieth are dropped
}

// The ';' must lie within the 32384 bytes behind the marker (field 0 fills
// them up to it here), and DefaultInstallPath must fit InstallPath.
TEST(LoadSettings, AcceptsOnlyARecordThatIsWholeAndFits) {
  // With 32383 filler bytes the ';' is the last byte in reach; one more puts it outside. For the
  // path, "C:\" adds 3 bytes, so 396 'd' make 399, the longest accepted here.
  struct Case {
    const char* what;
    std::string fields;
    int expected;
  } cases[] = {
      {"';' at 32383", std::string(32383, 'x'), 1},
      {"';' at 32384", std::string(32384, 'x'), 0},
      {"';' far behind", std::string(40000, 'x'), 0},
      {"path of 399 bytes", "P-V-T-C:\\" + std::string(396, 'd'), 1},
      {"path of 400 bytes", "P-V-T-C:\\" + std::string(397, 'd'), 0},
      {"path of 1000 bytes", "P-V-T-C:\\" + std::string(997, 'd'), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadFrom(c.fields), c.expected) << c.what;
}

TEST(LoadSettings, RecordCutByTheFileEnd) {
  // A short read: only the bytes read count, whatever the buffer holds behind.
  SelfFileBytes self("imageTARVEN-HEADERP-V-T");
  // The file is written by hand because PayloadFile would append the ';'. Three readable fields do
  // not make up for the missing end.
  EXPECT_EQ(LoadSettings(), 0);
}

TEST(LoadSettings, SettingsEndIsTheByteBehindTheRecord) {
  std::string image(700, '.');
  ASSERT_EQ(LoadFrom("First-1.0", image), 1);
  EXPECT_STREQ(InstallSettings.ProductName, "First");
  // Counted from the file's start, image included: 700 + 13 for the marker + 10 for the record
  // with its ';' gives 723.
  EXPECT_EQ(SettingsEnd, (long)(image.size() + 13 + strlen("First-1.0;")));
}

// PayloadFile spells the marker out itself, so the two texts must stay equal for the other tests'
// records to be found.
TEST(SettingsMarker, IsTheMarkerText) { EXPECT_STREQ(SettingsMarker(), "TARVEN-HEADER"); }

}  // namespace
