// Free space of drives and the system values.
#include <cstring>
#include <sched.h>
#include <sys/statvfs.h>

#include "platform/dos.h"
#include "platform/dos/fsallocate.h"
#include "testsystem.h"

namespace {

// These tests hold the reported drive space and system values against a second source: the host's
// own statvfs figures, the scheduler's affinity mask, or the boot drive a system was made with.
// Allocation records count in units, so a helper turns them back into bytes before they are
// compared. Tests of the boot drive make their own system and remove it at the end, while the
// drive queries start from the fixture's fresh one.
uint64_t Bytes(const FSALLOCATE& record, ULONG units) {
  // The widening comes first, so that the whole product is computed in 64 bits. A 32-bit product
  // would wrap at 4 GiB.
  return uint64_t(units) * record.cSectorUnit * record.cbSector;
}

class FreeSpace : public TempSystem {};

TEST_F(FreeSpace, IsTheHostFileSystemsOwnFigure) {
  std::string host = MakeTempDir("tarven-space");
  ASSERT_EQ(EmuMapDrive('D', host.c_str()), 1);
  char buffer[160] = {};
  ASSERT_EQ(DosQueryFSInfo(4, FSIL_ALLOC, buffer, sizeof buffer), (APIRET)NO_ERROR);
  struct statvfs info;
  ASSERT_EQ(statvfs(host.c_str(), &info), 0);
  FSALLOCATE record;
  std::memcpy(&record, buffer, sizeof record);
  // The free figure is what an unprivileged user may still take, and both figures count in
  // f_frsize.
  uint64_t expectedFree = uint64_t(info.f_bavail) * info.f_frsize;
  uint64_t expectedTotal = uint64_t(info.f_blocks) * info.f_frsize;
  uint64_t unit = Bytes(record, 1);
  // Other programs may write meanwhile: allow some slack beyond one unit.
  uint64_t slack = unit + 64ull * 1024 * 1024;
  EXPECT_LE(Bytes(record, record.cUnitAvail), expectedFree + slack);
  // The slack is added on this side, because subtracting it from an unsigned free figure would
  // wrap on a nearly full disk.
  EXPECT_GE(Bytes(record, record.cUnitAvail) + slack, expectedFree);
  EXPECT_LE(Bytes(record, record.cUnit), expectedTotal);
  // The total is rounded down to whole units, so it may fall short by less than one unit.
  EXPECT_GT(Bytes(record, record.cUnit) + unit, expectedTotal);
  EXPECT_EQ(record.cbSector, 512);
  fs::remove_all(host);
}

TEST_F(FreeSpace, CurrentDriveIsDriveZero) {
  FSALLOCATE byNumber, byZero;
  ASSERT_EQ(DosQueryFSInfo(3, FSIL_ALLOC, &byNumber, sizeof byNumber), (APIRET)NO_ERROR);
  ASSERT_EQ(DosQueryFSInfo(0, FSIL_ALLOC, &byZero, sizeof byZero), (APIRET)NO_ERROR);
  // The totals are compared, since free space may change between the two calls.
  EXPECT_EQ(byNumber.cUnit, byZero.cUnit);
}

TEST_F(FreeSpace, BadQueriesAreRefused) {
  FSALLOCATE record;
  EXPECT_EQ(DosQueryFSInfo(3, 2, &record, sizeof record), (APIRET)ERROR_INVALID_LEVEL);
  // The packed record has four 4-byte fields and one 2-byte field, 18 bytes in all, so 17 is one
  // too few.
  EXPECT_EQ(DosQueryFSInfo(3, FSIL_ALLOC, &record, 17), (APIRET)ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(DosQueryFSInfo(3, FSIL_ALLOC, &record, 18), (APIRET)NO_ERROR);  // the packed record
  // Drive numbers count from A as 1: 27 lies past Z, and 12 is L, which this system doesn't have.
  EXPECT_EQ(DosQueryFSInfo(27, FSIL_ALLOC, &record, sizeof record), (APIRET)ERROR_INVALID_DRIVE);
  EXPECT_EQ(DosQueryFSInfo(12, FSIL_ALLOC, &record, sizeof record), (APIRET)ERROR_INVALID_DRIVE);
  EXPECT_EQ(DosError(FERR_DISABLEHARDERR), (APIRET)NO_ERROR);
  EXPECT_EQ(DosError(FERR_ENABLEHARDERR), (APIRET)NO_ERROR);
}

// A unit starts at 8 sectors of 512 bytes, 4096 bytes, and doubles until the count fits in 32
// bits. At 16 TiB that would take 2^32 units, one more than fits, so the unit becomes 16 sectors.
// For 100 TiB it takes 64.
TEST(Allocation, LargeDisksRaiseTheUnitSoCountsFitAndProductsStayRight) {
  const uint64_t GiB = 1ull << 30, TiB = 1ull << 40;
  struct Case {
    uint64_t total, free;
    ULONG sectorsPerUnit;
  } cases[] = {
      {GiB, GiB / 2, 8},
      {16 * TiB - 4096, 5 * GiB + 123, 8},  // the largest that 8 sectors a unit can count
      {16 * TiB, 16 * TiB - 1, 16},
      {100 * TiB, 90 * TiB + 777, 64},
      {1ull << 60, 1ull << 59, 1ull << 20},
  };
  for (const Case& c : cases) {
    FSALLOCATE record;
    emu::DescribeAllocation(c.total, c.free, record);
    uint64_t unit = Bytes(record, 1);
    EXPECT_EQ(record.cSectorUnit, c.sectorsPerUnit) << c.total;
    EXPECT_LE(Bytes(record, record.cUnitAvail), c.free) << c.total;
    // Rounding down may lose less than one unit: of 5 GiB + 123 bytes free, the 123 are dropped.
    EXPECT_GT(Bytes(record, record.cUnitAvail) + unit, c.free) << c.total;
    EXPECT_LE(Bytes(record, record.cUnit), c.total) << c.total;
    EXPECT_GT(Bytes(record, record.cUnit) + unit, c.total) << c.total;
  }
}

TEST(SystemValues, BootDriveComesFromTheSystem) {
  std::string dir = MakeTempDir("tarven-boot");
  ASSERT_EQ(EmuInitSystem(dir.c_str(), 'e'), 1);
  EmuUseSystem(dir.c_str());
  ULONG values[25] = {};
  // The range starts at 1, so value n lands at index n - 1.
  ASSERT_EQ(DosQuerySysInfo(QSV_MAX_PATH_LENGTH, QSV_FOREGROUND_PROCESS, values, sizeof values),
            (APIRET)NO_ERROR);
  EXPECT_EQ(values[QSV_BOOT_DRIVE - 1], 5u);
  EXPECT_EQ(values[QSV_MAX_PATH_LENGTH - 1], 260u);
  EXPECT_EQ(values[10 - 1], 4096u);  // page size
  ULONG drive = 0, map = 0;
  DosQueryCurrentDisk(&drive, &map);
  EXPECT_EQ(drive, 5u);  // a fresh process starts on the boot drive
  EXPECT_TRUE(fs::is_directory(fs::path(dir) / "drives" / "e" / "OS2" / "INSTALL"));
  fs::remove_all(dir);
}

TEST(SystemValues, AFirstCallMakesTheSystemWhenThereIsNone) {
  std::string dir = MakeTempDir("tarven-empty") + "/not-yet";
  // This directory doesn't exist yet. The query below has to make the system, with C, drive 3, to
  // boot from.
  EmuUseSystem(dir.c_str());
  ULONG boot = 0;
  ASSERT_EQ(DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, &boot, sizeof boot), (APIRET)NO_ERROR);
  EXPECT_EQ(boot, 3u);
  EXPECT_TRUE(fs::exists(fs::path(dir) / "drives" / "c" / "CONFIG.SYS"));
  // The parent is the temporary directory that was made, so removing only the system would leave
  // it behind.
  fs::remove_all(fs::path(dir).parent_path());
}

// The processors are those the process may run on, not all the host has.
TEST(SystemValues, ProcessorsFollowTheAffinity) {
  // Kept to be restored at the end, or tests that run later on this thread would see a single
  // processor.
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  ULONG processors = 0;
  ASSERT_EQ(DosQuerySysInfo(QSV_NUMPROCESSORS, QSV_NUMPROCESSORS, &processors, sizeof processors), (APIRET)NO_ERROR);
  EXPECT_EQ(processors, (ULONG)CPU_COUNT(&before));
  cpu_set_t one;
  CPU_ZERO(&one);
  // Picks the first processor the process may use. Processor 0 may be outside the mask, and asking
  // for it alone could then fail.
  for (int cpu = 0; cpu < CPU_SETSIZE; cpu++)
    if (CPU_ISSET(cpu, &before)) {
      CPU_SET(cpu, &one);
      break;
    }
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  DosQuerySysInfo(QSV_NUMPROCESSORS, QSV_NUMPROCESSORS, &processors, sizeof processors);
  EXPECT_EQ(processors, 1u);
  ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
}

TEST(SystemValues, BadRangesAreRefused) {
  ULONG values[30];
  // Refused are a start below 1, a reversed range and an end past the last value. Values 1 to 25
  // take 25 * 4 = 100 bytes, so 99 is one short, while a single value fits in 4.
  struct Case {
    ULONG first, last, size;
    APIRET expected;
  } cases[] = {
      {0, 5, sizeof values, ERROR_INVALID_PARAMETER},
      {6, 5, sizeof values, ERROR_INVALID_PARAMETER},
      {1, 27, sizeof values, ERROR_INVALID_PARAMETER},
      {1, 25, 99, ERROR_BUFFER_OVERFLOW},
      {5, 5, 4, NO_ERROR},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DosQuerySysInfo(c.first, c.last, values, c.size), c.expected) << c.first << ".." << c.last;
}

TEST(SystemValues, BeepsOutsideTheAudibleRangeAreRefused) {
  // 0x24 is 36 Hz, too low, and 0x8000 is 32768 Hz, too high.
  EXPECT_EQ(DosBeep(0x24, 100), (APIRET)ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosBeep(0x8000, 100), (APIRET)ERROR_INVALID_PARAMETER);
}

}  // namespace
