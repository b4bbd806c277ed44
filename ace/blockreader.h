// The block reader: walks the archive's blocks through the archive window,
// checks every header and delivers the current member's packed data.
#pragma once

#include <cstdint>

#define HeaderBufferSize 2040
#define SearchBufferSize 1024
#define MainHeaderFixedSize 27
#define FileHeaderFixedSize 31

enum { BlockMain = 0, BlockFile = 1 };

#define FlagDataLength 0x0001u
#define FlagComment 0x0002u
#define FlagContinued 0x2000u    // file header: data goes on in the next volume
#define FlagEncrypted 0x4000u    // file header
#define FlagSolid 0x8000u        // main header
#define AttributeDirectory 0x10u

// The last header read; each read replaces it.
struct BlockHeaderRecord {
  uint16_t HeaderCrc;
  uint16_t HeaderSize;
  uint8_t Type;
  uint16_t Flags;
  uint32_t DataSize;
  // main header
  uint8_t VersionNeeded;
  uint8_t VersionMade;
  uint8_t HostSystem;
  uint8_t VolumeNumber;
  uint32_t CreationTime;
  uint8_t AuthLength;
  // file header
  uint32_t PackedSize;
  uint32_t UnpackedSize;
  uint32_t FileTime;
  uint32_t Attributes;
  uint32_t FileCrc;
  uint8_t Method;
  uint8_t Quality;
  uint16_t MethodParameter;
  uint16_t NameLength;
  // the kept header bytes behind the fixed part (name or authenticity string first)
  unsigned char Variable[HeaderBufferSize];
  uint16_t VariableSize;
};
extern BlockHeaderRecord BlockHeader;

struct ArchiveInfoRecord {
  int Solid;
  int VolumeNumber;
};
extern ArchiveInfoRecord ArchiveInfo;

extern uint32_t DataRemaining;
extern uint16_t DataFlags;  // the flags of the block whose data area that is
extern unsigned char* HeaderBuffer;   // HeaderBufferSize bytes, from the engine's set-up
extern unsigned char* SearchBuffer;   // SearchBufferSize bytes

// Why the last ReadBlockHeader returned 0: the window held no further byte
// (the archive's end), or it held bytes that are not a sound header.
enum { HeaderRead = 0, HeaderAtEnd = 1, HeaderDamaged = 2 };
extern int HeaderResult;

// Set by a read of packed data that failed; no further data is read until
// it is cleared. While ReadErrorsDeferred is set the failure is only noted
// here: its message is the decoding-ahead worker's to show, at its place.
extern int ReadFailed;
extern int ReadErrorsDeferred;
// "Read error", and EngineError set: what a failed read comes to.
void TellReadError(void);

int OpenArchive(void);
int FindMainHeader(void);
int ReadBlockHeader(void);
// As ReadBlockHeader, into a record of the caller's.
int ReadBlockHeaderInto(BlockHeaderRecord* header);
unsigned ReadPackedData(unsigned char* buffer, unsigned count);

// The next volume's name: the number in the last extension plus one, as C00..C99,
// then 100 and on (ACE counts as -1 and gives C00).
void NextVolumeName(const char* name, char* next, unsigned size);
// Moves the window to the next volume and reads its first file header, whose
// data area goes on with the current member. 1 on success; else EngineError set.
int ContinueInNextVolume(void);
