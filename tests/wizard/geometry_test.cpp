#include <gtest/gtest.h>

#include "wizard/geometry.h"

namespace {

struct SplashCase {
  int32_t x, windowWidth, splashWidth, left;
};

TEST(SplashLeft, CentresTheSplashOnTheWizard) {
  const SplashCase cases[] = {
      {200, 300, 525, 87},    // narrower wizard: 200 - 112.5, truncated toward zero
      {200, 600, 525, 237},   // wider wizard: x + 37
      {0, 300, 525, -112},    // truncated toward zero, not down
      {50, 525, 525, 50},     // same width
      {10, 526, 525, 10},     // odd excess rounds down
  };
  for (const SplashCase& c : cases)
    EXPECT_EQ(SplashLeft(c.x, c.windowWidth, c.splashWidth), c.left) << c.x << " " << c.windowWidth;
}

struct ArmCase {
  int32_t done, total, range, arm;
};

TEST(ProgressArm, FollowsTheShareOfMembersWithinTheShaft) {
  const ArmCase cases[] = {
      {1, 3, 100, 33}, {3, 3, 100, 100}, {0, 3, 100, 0}, {2, 3, 100, 66},
      {-2, 3, 100, 0},   // the removal pass counts below zero
      {5, 3, 100, 100},  // more members than the record said
  };
  for (const ArmCase& c : cases) EXPECT_EQ(ProgressArm(c.done, c.total, c.range), c.arm) << c.done << "/" << c.total;
}

}  // namespace
