// Locating a package's archive record behind the settings record.
#include <gtest/gtest.h>

#include "core/payload.h"
#include "selffile.h"

namespace {

const char* const Fields = "P-V-T-C:\\APP------0-0-13";

// Archive bytes that hold the record's separators and a tag of their own,
// which must play no part in the records.
std::string ArchiveBytes(int k) {
  return "**ACE**" + std::string((size_t)k + 1, ';') + "-TARVEN-ACE" + std::to_string(k) + "9-9;";
}

std::vector<PackageArchive> Packages(int n) {
  std::vector<PackageArchive> packages;
  for (int k = 0; k < n; ++k) packages.push_back({k == 1 ? 25 : 3 + k, ArchiveBytes(k)});
  return packages;
}

struct Located {
  int found;
  int32_t start, size, count;
  std::string firstBytes;  // what SelfFile reads next
};

Located Locate(int package) {
  FilesDone = 77;
  Located l{LocateArchive(package), ArchiveStart, ArchiveSize, ArchiveFileCount, ""};
  EXPECT_EQ(FilesDone, 0);
  char bytes[7] = {};
  l.firstBytes.assign(bytes, fread(bytes, 1, sizeof bytes, SelfFile));
  return l;
}

// Package 1 counts 25 members, so its record TARVEN-ACE125-... also begins
// with package 12's tag and stands first in the file.
TEST(LocateArchive, WalksTheChainOfRecords) {
  std::vector<PackageArchive> packages = Packages(13);
  std::string file = PayloadFile(Fields, packages);
  SelfFileBytes self(file);
  ASSERT_EQ(LoadSettings(), 1);
  for (int k : {0, 1, 12, 5}) {
    Located l = Locate(k);
    ASSERT_EQ(l.found, 1) << k;
    EXPECT_EQ(l.count, packages[k].count) << k;
    EXPECT_EQ(l.size, (int32_t)packages[k].archive.size()) << k;
    EXPECT_EQ(file.substr((size_t)l.start, packages[k].archive.size()), packages[k].archive) << k;
    EXPECT_EQ(l.firstBytes, "**ACE**") << k;
  }
}

// The length in package 0's record is wrong, so the chain breaks there;
// the records are then found by their tags.
TEST(LocateArchive, FallsBackToTheSearchWhenTheChainBreaks) {
  std::string file = PayloadFile(Fields, Packages(3));
  std::string record0 = ArchiveRecordText(0, Packages(3)[0]);
  size_t at = file.find(record0);
  file.replace(at, record0.size(), "TARVEN-ACE03-99;");
  SelfFileBytes self(file);
  ASSERT_EQ(LoadSettings(), 1);
  Located l = Locate(2);
  ASSERT_EQ(l.found, 1);
  EXPECT_EQ(l.count, 5);
  EXPECT_EQ(l.firstBytes, "**ACE**");
  // Without the settings' end known the search starts at the file's start.
  SettingsEnd = -1;
  EXPECT_EQ(Locate(2).count, 5);
}

TEST(LocateArchive, MissingOrBrokenRecordIsNotFound) {
  struct Case {
    const char* what;
    std::string file;
    int package;
  } cases[] = {
      {"no such package", PayloadFile(Fields, Packages(2)), 2},
      {"negative index", PayloadFile(Fields, Packages(2)), -1},
      {"no ';' within 100 bytes", PayloadFile(Fields, {}) + "TARVEN-ACE03-" + std::string(100, '7') + ";", 0},
      {"record cut by the file's end", PayloadFile(Fields, {}) + "TARVEN-ACE03-12", 0},
  };
  for (const Case& c : cases) {
    SelfFileBytes self(c.file);
    ASSERT_EQ(LoadSettings(), 1) << c.what;
    ArchiveSize = 1234;
    Located l = Locate(c.package);
    EXPECT_EQ(l.found, 0) << c.what;
    EXPECT_EQ(l.size, 0) << c.what;  // an empty window: nothing to extract
  }
}

TEST(LocateArchive, RecordFields) {
  struct Case {
    const char* record;
    int32_t count, size;
  } cases[] = {
      {"TARVEN-ACE093-793622;", 93, 793622},
      {"TARVEN-ACE0-5;", 0, 5},           // no count given
      {"TARVEN-ACE0 12-5;", 12, 5},       // blanks before the count
      {"TARVEN-ACE07-5-9;", 7, 5},        // a third field is passed over
  };
  for (const Case& c : cases) {
    SelfFileBytes self(PayloadFile(Fields, {}) + c.record + "archive");
    ASSERT_EQ(LoadSettings(), 1);
    Located l = Locate(0);
    ASSERT_EQ(l.found, 1) << c.record;
    EXPECT_EQ(l.count, c.count) << c.record;
    EXPECT_EQ(l.size, c.size) << c.record;
    EXPECT_EQ(l.firstBytes, "archive") << c.record;
  }
}

}  // namespace
