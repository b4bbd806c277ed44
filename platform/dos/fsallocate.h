// Describing a host file system's size as an OS/2 allocation record.
#pragma once

#include <cstdint>

#include "platform/dos.h"

namespace emu {

// 512-byte sectors, 8 to a unit; for disks whose unit counts would not fit
// in 32 bits the sectors per unit are doubled until they do, so that
// units x sectors x bytes still gives the size (to within one unit).
void DescribeAllocation(uint64_t totalBytes, uint64_t freeBytes, FSALLOCATE& out);

}  // namespace emu
