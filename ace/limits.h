// Limits that only a test that means to reach them reaches: the decoding
// thread waiting for room in its ring or for a free slot, a match copied
// from within sixteen bytes of the dictionary's end, the archive put back
// after a failed read in a member never written. In a build with the tests
// each is counted where the code meets it, so that such a test can tell it
// got there; other builds compile the counting out.
#pragma once

#include <atomic>

enum {
  LimitRingRoomWait = 0,
  LimitFreeSlotWait = 1,
  LimitCopyNearDictionaryEnd = 2,
  LimitArchiveTakenBack = 3,
  LimitKinds = 4
};

extern std::atomic<unsigned> LimitsReached[LimitKinds];

#ifdef TARVEN_COUNT_LIMITS
#define LimitReached(kind) LimitsReached[kind].fetch_add(1, std::memory_order_relaxed)
#else
#define LimitReached(kind) ((void)0)
#endif
