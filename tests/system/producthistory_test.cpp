// A product's current installation: its last section that an uninstall
// has not undone.
#include <gtest/gtest.h>

#include "emusystem.h"
#include "system/logsections.h"
#include "system/producthistory.h"

namespace {

using ProductHistoryTest = EmuSystemTest;

// Builds logs of the product Sample from ended installations and finished uninstalls, reads them
// into sections and asks CurrentInstallation which one stands. The reading has to come first,
// since the answer is an index into the sections it fills.
std::string Installed(const char* version) {
  return std::string("[Sample]\r\n<Version>,") + version + "\r\n<Start>\r\n<FileInst>,C:\\APP\\a.txt\r\n<End>\r\n";
}

std::string Uninstalled(const char* version) { return UninstallHeader("Sample", version) + UninstallEnd; }

TEST_F(ProductHistoryTest, CurrentIsTheLastSectionNotUndone) {
  struct Case {
    const char* what;
    std::string log;
    const char* product;
    // Counted from 0 in log order. With 1.0, 2.0 and an uninstall of 2.0, section 1 is undone, so
    // the answer falls back to 0.
    long current;  // the section's index, -1 for none
  } cases[] = {
      {"the last", Installed("1.0") + Installed("2.0"), "Sample", 1},
      {"the last uninstalled: the one before", Installed("1.0") + Installed("2.0") + Uninstalled("2.0"), "Sample", 0},
      {"every one uninstalled", Installed("1.0") + Uninstalled("1.0"), "Sample", -1},
      {"another product", Installed("1.0"), "Tool", -1},
  };
  for (const Case& c : cases) {
    Write("C:\\OS2\\INSTALL\\TARVIX.LOG", c.log);
    std::vector<LogSection> sections;
    ASSERT_EQ(ReadLogSections("C:\\OS2\\INSTALL\\TARVIX.LOG", sections), 1) << c.what;
    EXPECT_EQ(CurrentInstallation(sections, c.product), c.current) << c.what;
  }
}

}  // namespace
