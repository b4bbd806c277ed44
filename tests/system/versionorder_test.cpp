// The order of product versions.
#include <gtest/gtest.h>

#include "system/versionorder.h"

namespace {

TEST(VersionOrder, DigitsAsNumbersTextAsTextTrailingZerosEqual) {
  struct Case {
    const char* a;
    const char* b;
    int order;  // the sign of CompareVersions(a, b)
  } cases[] = {
      {"1.0", "1.0", 0},       {"1.10", "1.9", 1},     {"5.4", "5.6", -1},   {"5.4", "5.4.0", 0},
      {"5.4.0.0", "5.4", 0},   {"1.0", "1.0b", -1},    {"1.0a", "1.0b", -1}, {"1.0", "1.0.1", -1},
      {"01.2", "1.2", 0},      {"2", "10", -1},        {"1.0-rc1", "1.0-rc2", -1},
      {"99999999999999999999", "100000000000000000000", -1},  // beyond any machine word
      {"", "", 0},             {"", "0", 0},           {"", "1", -1},        {"1.5", "1.40", -1},
  };
  // Each pair is compared both ways, so the order must reverse when the arguments do: "1.5" comes
  // before "1.40" because 5 is less than 40, and the swapped call must then give a positive
  // result.
  for (const Case& c : cases) {
    // Only the sign counts; the size of the result is left free.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    EXPECT_EQ(sign(CompareVersions(c.a, c.b)), c.order) << c.a << " vs " << c.b;
    EXPECT_EQ(sign(CompareVersions(c.b, c.a)), -c.order) << c.b << " vs " << c.a;
  }
}

}  // namespace
