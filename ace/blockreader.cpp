#include "ace/blockreader.h"

#include <cstring>

#include "ace/driver.h"
#include "ace/engine.h"
#include "ace/enginehost.h"
#include "ace/messages.h"
#include "core/archivewindow.h"
#include "core/installstate.h"

BlockHeaderRecord BlockHeader;
ArchiveInfoRecord ArchiveInfo;
uint32_t DataRemaining;
uint16_t DataFlags;
unsigned char* HeaderBuffer;
unsigned char* SearchBuffer;
int HeaderResult;
int ReadFailed;
int ReadErrorsDeferred;

static const char MainSignature[] = "**ACE**";
#define SignatureSize 7
#define SearchLimit 65536
#define SearchKeep 512

static uint16_t Get16(const unsigned char* p) { return (uint16_t)(p[0] | (p[1] << 8)); }
static uint32_t Get32(const unsigned char* p) {
  return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

// Reads the bytes of a header beyond the kept 2040 into the search buffer,
// piece by piece, only to take them into the check value.
static int ReadHeaderTail(uint32_t* crc, unsigned left) {
  while (left > 0) {
    unsigned piece = left < SearchBufferSize ? left : SearchBufferSize;
    if (ArchiveRead(SearchBuffer, piece) != piece) return 0;
    *crc = UpdateCrc32(*crc, SearchBuffer, piece);
    left -= piece;
  }
  return 1;
}

// A header must hold the fields its type and flags promise, and a name or
// authenticity string must end inside it; anything else is damage.
static int HeaderFieldsFit(unsigned size) {
  if (size < 3) return 0;
  unsigned type = HeaderBuffer[0];
  unsigned flags = Get16(HeaderBuffer + 1);
  if ((flags & FlagDataLength) && size < 7) return 0;
  if (type == BlockMain)
    return size >= MainHeaderFixedSize && size >= MainHeaderFixedSize + (unsigned)HeaderBuffer[26];
  if (type == BlockFile)
    return size >= FileHeaderFixedSize && size >= FileHeaderFixedSize + (unsigned)Get16(HeaderBuffer + 29);
  return 1;
}

static void KeepVariablePart(BlockHeaderRecord* header, unsigned kept, unsigned fixedSize) {
  unsigned n = kept > fixedSize ? kept - fixedSize : 0;
  memcpy(header->Variable, HeaderBuffer + fixedSize, n);
  header->VariableSize = (uint16_t)n;
}

static void TakeMainHeader(BlockHeaderRecord* header, unsigned kept) {
  const unsigned char* h = HeaderBuffer;
  header->VersionNeeded = h[10];
  header->VersionMade = h[11];
  header->HostSystem = h[12];
  header->VolumeNumber = h[13];
  header->CreationTime = Get32(h + 14);
  header->AuthLength = h[26];
  KeepVariablePart(header, kept, MainHeaderFixedSize);
}

static void TakeFileHeader(BlockHeaderRecord* header, unsigned kept) {
  const unsigned char* h = HeaderBuffer;
  header->PackedSize = Get32(h + 3);
  header->UnpackedSize = Get32(h + 7);
  header->FileTime = Get32(h + 11);
  header->Attributes = Get32(h + 15);
  header->FileCrc = Get32(h + 19);
  header->Method = h[23];
  header->Quality = h[24];
  header->MethodParameter = Get16(h + 25);
  header->NameLength = Get16(h + 29);
  KeepVariablePart(header, kept, FileHeaderFixedSize);
}

// Passes over what is left of the current data area. The window seeks by
// signed 32-bit offsets, so a data length above 2^31 - 1 takes two steps.
static void SkipDataArea(void) {
  while (DataRemaining > 0x7FFFFFFFu) {
    ArchiveSeek(0x7FFFFFFF, 1);
    DataRemaining -= 0x7FFFFFFFu;
  }
  if (DataRemaining != 0) ArchiveSeek((int32_t)DataRemaining, 1);
  DataRemaining = 0;
}

// A data area that runs past the window's end is a cut archive, not its end.
static int PastArchiveEnd(void) { return ArchiveTell() > (long)ArchiveSize; }

int ReadBlockHeaderInto(BlockHeaderRecord* header) {
  SkipDataArea();
  unsigned char start[4];
  size_t got = ArchiveRead(start, 4);
  HeaderResult = got == 0 && !PastArchiveEnd() ? HeaderAtEnd : HeaderDamaged;
  if (got < 4) return 0;
  unsigned size = Get16(start + 2);
  unsigned kept = size < HeaderBufferSize ? size : HeaderBufferSize;
  if (ArchiveRead(HeaderBuffer, kept) != kept) return 0;
  uint32_t crc = UpdateCrc32(0xFFFFFFFFu, HeaderBuffer, kept);
  if (!ReadHeaderTail(&crc, size - kept)) return 0;
  if ((crc & 0xFFFF) != Get16(start)) return 0;
  if (!HeaderFieldsFit(size)) return 0;

  header->HeaderCrc = Get16(start);
  header->HeaderSize = (uint16_t)size;
  header->Type = HeaderBuffer[0];
  header->Flags = Get16(HeaderBuffer + 1);
  header->DataSize = (header->Flags & FlagDataLength) ? Get32(HeaderBuffer + 3) : 0;
  DataRemaining = header->DataSize;
  DataFlags = header->Flags;
  if (header->Type == BlockMain) TakeMainHeader(header, kept);
  else if (header->Type == BlockFile) TakeFileHeader(header, kept);
  HeaderResult = HeaderRead;
  return 1;
}

int ReadBlockHeader(void) { return ReadBlockHeaderInto(&BlockHeader); }

// Tries every place in the buffer where the signature stands; a place whose
// header does not check out is passed over and the search goes on.
static int TrySignatures(int32_t readStart, int kept) {
  for (int i = 0; i <= SearchBufferSize - SignatureSize; i++) {
    if (memcmp(SearchBuffer + i, MainSignature, SignatureSize) != 0) continue;
    ArchiveSeek(readStart + i - kept - SignatureSize, 0);
    DataRemaining = 0;
    if (ReadBlockHeader() && BlockHeader.Type == BlockMain) {
      ArchiveInfo.Solid = (BlockHeader.Flags & FlagSolid) != 0;
      ArchiveInfo.VolumeNumber = BlockHeader.VolumeNumber;
      return 1;
    }
  }
  return 0;
}

int FindMainHeader(void) {
  memset(SearchBuffer, 0, SearchBufferSize);
  int32_t total = 0;
  int kept = 0;
  while (total < SearchLimit) {
    size_t got = ArchiveRead(SearchBuffer + kept, (size_t)(SearchBufferSize - kept));
    int32_t readStart = total;
    total += (int32_t)got;
    if (got == 0) return 0;
    if (TrySignatures(readStart, kept)) return 1;
    ArchiveSeek(total, 0);
    memmove(SearchBuffer, SearchBuffer + SearchBufferSize - SearchKeep, SearchKeep);
    kept = SearchKeep;
  }
  return 0;
}

int OpenArchive(void) {
  ArchiveOpen(ArchiveName, 0);
  if (!FindMainHeader()) {
    Host->ShowError(InvalidArchiveText, ArchiveName);
    ArchiveClose(0);
    return 0;
  }
  return 1;
}

// One read from the window; a failing read of the file (not its end) is an
// error, told at once unless the member is being decoded ahead.
static unsigned ReadWindow(unsigned char* buffer, unsigned n) {
  clearerr(SelfFile);
  unsigned got = (unsigned)ArchiveRead(buffer, n);
  if (ferror(SelfFile)) {
    ReadFailed = 1;
    if (!ReadErrorsDeferred) TellReadError();
  }
  return got;
}

void TellReadError(void) {
  Host->ShowError("%s", ReadErrorText);
  EngineError = EngineReadError;
}

unsigned ReadPackedData(unsigned char* buffer, unsigned count) {
  unsigned delivered = 0;
  while (EngineError == 0 && !ReadFailed && count > 0) {
    if (DataRemaining == 0) break;
    unsigned n = count < DataRemaining ? count : DataRemaining;
    DataRemaining -= n;
    unsigned got = ReadWindow(buffer, n);
    delivered += got;
    if (got < n) break;  // the archive ends inside the data area
    buffer += n;
    count -= n;
    if (DataRemaining == 0 && (DataFlags & FlagContinued) && !ContinueInNextVolume()) break;
  }
  return delivered;
}
