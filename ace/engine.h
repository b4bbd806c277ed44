// The extraction engine's entry points.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// The engine's internal error code; any value but EngineNoError stops the
// member loop and every decoding loop at their next look. Atomic: the
// thread that decodes ahead looks at it while the worker may set it.
extern std::atomic<int> EngineError;
enum {
  EngineNoError = 0,
  EngineNoMemory = 1,          // a buffer or the member's dictionary cannot be had
  EngineNoNextVolume = 3,      // the next volume was declined
  EngineVolumeUnreadable = 5,  // the next volume has no main header
  EngineReadError = 6,         // reading the archive failed, or the next volume's header did
  EngineWriteError = 7,        // an output file or a directory level could not be written
  EngineUnsupported = 10,      // an encrypted member or an unknown method
  EngineStopped = 255          // a user break, or Cancel at the overwrite question
};
extern uint32_t Crc32Table[256];

// What ExtractArchive does with the members of the archive.
enum {
  ModeOpen = 0,     // open the archive and accept its main header, nothing more
  ModeTest = 1,     // decode every member without writing it and check its CRC-32
  ModeExtract = 2,  // extract every member with its stored path below the current directory
  ModeList = 3      // report every member's header, decode nothing
};

// Extracts the archive that the archive window shows; mode 2 extracts every
// member with its stored path below the current directory.
void ExtractArchive(const char* name, int mode);
void ResetEngine(void);

void BuildCrc32Table(void);
uint32_t UpdateCrc32(uint32_t crc, const unsigned char* bytes, size_t count);

// ---- Hooks for the tools; the installer leaves them null -------------------------

// Called when a member's data continues in the next volume: make the archive
// window show the volume of that name. 1 when it does, 0 when there is no
// such volume (the engine then asks "Ready to process %s?" and tries again).
// Null: the archive has no further volumes, and a continued member is an
// invalid archive.
extern int (*NextVolumeHook)(const char* volumeName);

enum { MemberListed = 0, MemberPassed = 1, MemberFailed = 2, MemberNotWritten = 3 };
struct MemberReportRecord {
  const char* Name;       // the stored name, as BuildOutputName gives it
  uint32_t PackedSize;    // as its header gives it (after a volume change: the last part's)
  uint32_t UnpackedSize;
  uint32_t Crc;           // the CRC-32 its header gives
  int Method;
  int IsDirectory;
  int Outcome;            // MemberListed in ModeList, else how the member ended
  uint32_t FileTime;      // DOS date in the high half, time in the low half
  uint32_t Attributes;    // DOS attribute bits
};
// Called once for every file header the member loop reaches: in ModeList
// right away, otherwise when the member is finished or refused.
extern void (*MemberHook)(const MemberReportRecord* report);

// Called with a file member's stream once all its data is written and
// flushed, before the stream is closed: a time set through it now is the
// file's last change.
extern void (*OutputDoneHook)(FILE* file, uint32_t fileTime, uint32_t attributes);
