/*
 * Finds one unit size at which both byte counts fit in 32 bits, then rounds each down to whole
 * units.
 */
#include "platform/dos/fsallocate.h"

namespace emu {

void DescribeAllocation(uint64_t totalBytes, uint64_t freeBytes, FSALLOCATE& out) {
  const uint64_t sector = 512;
  uint64_t sectorsPerUnit = 8;
  // Both counts share the unit, so the larger decides: 32 TiB needs 32 sectors a unit.
  uint64_t largest = totalBytes > freeBytes ? totalBytes : freeBytes;
  while (largest / (sector * sectorsPerUnit) > UINT32_MAX) sectorsPerUnit *= 2;
  uint64_t unit = sector * sectorsPerUnit;
  out.idFileSystem = 0;
  out.cSectorUnit = static_cast<ULONG>(sectorsPerUnit);
  out.cUnit = static_cast<ULONG>(totalBytes / unit);
  out.cUnitAvail = static_cast<ULONG>(freeBytes / unit);
  out.cbSector = static_cast<USHORT>(sector);
}

}  // namespace emu
