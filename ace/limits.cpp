/*
 * Defines the counters in every build, even where LimitReached compiles to nothing.
 */
#include "ace/limits.h"

std::atomic<unsigned> LimitsReached[LimitKinds];
