#include "wizard/geometry.h"

int32_t SplashLeft(int32_t x, int32_t windowWidth, int32_t splashWidth) {
  if (windowWidth >= splashWidth) return x + (windowWidth - splashWidth) / 2;
  // A splash wider than the window overhangs both sides by half the excess;
  // the half is truncated toward zero as a whole position.
  return static_cast<int32_t>(x - (splashWidth - windowWidth) * 0.5);
}

int32_t ProgressArm(int32_t done, int32_t total, int32_t range) {
  double position = static_cast<double>(done) / total * range;
  // The removal pass counts below zero and an archive may hold more members
  // than its record says; the arm stays on the shaft either way.
  if (position < 0) return 0;
  if (position > range) return range;
  return static_cast<int32_t>(position);
}

int32_t ProgressArmMovesAt(int32_t done, int32_t total, int32_t range) {
  int32_t arm = ProgressArm(done, total, range);
  // Below zero the arm stays at the shaft's start, past the total at its end.
  for (int64_t next = done < 0 ? 0 : int64_t{done} + 1; next <= total; ++next)
    if (ProgressArm(static_cast<int32_t>(next), total, range) != arm) return static_cast<int32_t>(next);
  return INT32_MAX;
}
