// The arithmetic of the splash placement and of the progress bar.
#pragma once

#include <cstdint>

// Left edge of a splash of splashWidth pixels centred on a window at x that
// is windowWidth pixels wide.
int32_t SplashLeft(int32_t x, int32_t windowWidth, int32_t splashWidth);

// Arm position on a shaft of range pixels for done of total members, kept
// within the shaft.
int32_t ProgressArm(int32_t done, int32_t total, int32_t range);

// The first count above done at which the arm stands elsewhere than at
// done; INT32_MAX when no count moves it further.
int32_t ProgressArmMovesAt(int32_t done, int32_t total, int32_t range);
