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

struct MoveCase {
  int32_t done, total, range, movesAt;
};

TEST(ProgressArmMovesAt, NamesTheFirstCountThatMovesTheArm) {
  const MoveCase cases[] = {
      {0, 1000, 100, 10},  {9, 1000, 100, 10},   {10, 1000, 100, 20},
      {0, 3, 100, 1},      {2, 3, 100, 3},       // fewer members than pixels: every one
      {3, 3, 100, INT32_MAX},                    // at the end the arm stays
      {7, 3, 100, INT32_MAX},                    // more members than the record said
      {-2, 1000, 100, 10},                       // the removal pass counts below zero
      {0, 1000, 0, INT32_MAX},                   // a shaft of no length
      {INT32_MAX, INT32_MAX, 100, INT32_MAX},
  };
  for (const MoveCase& c : cases)
    EXPECT_EQ(ProgressArmMovesAt(c.done, c.total, c.range), c.movesAt) << c.done << "/" << c.total << " on " << c.range;
}

}  // namespace
