#include "ace/member.h"

#include <cerrno>

#include "ace/bitinput.h"
#include "ace/blockreader.h"
#include "ace/driver.h"
#include "ace/engine.h"
#include "ace/enginehost.h"
#include "ace/lz77.h"
#include "ace/messages.h"
#include "ace/output.h"

static uint32_t MemberCrc;       // running CRC-32 of the bytes produced
static uint32_t ExpectedCrc;     // the one the member's header gives
static int CheckCrc;             // directory members have no bytes to check
static char MemberName[OutputNameSize];  // for the CRC message

static int IsKnownMethod(int method) { return method == MethodStored || method == MethodLz77; }

// Refuses what cannot be decoded before any output is made for it: an
// encrypted member, an unknown method, a dictionary larger than the one held.
static int RefuseMember(void) {
  const BlockHeaderRecord& h = BlockHeader;
  int hasData = h.UnpackedSize != 0 || !(h.Attributes & AttributeDirectory);
  if (h.Flags & FlagEncrypted) {
    Host->ShowError("%s", PasswordedText);
    EngineError = EngineUnsupported;
  } else if (hasData && !IsKnownMethod(h.Method)) {
    Host->ShowError("%s", UnknownMethodText);
    EngineError = EngineUnsupported;
  } else if (h.Method == MethodLz77 && (h.MethodParameter & 15) + 10 > DictionaryBits) {
    Host->ShowError("%s", NoMemoryText);
    EngineError = EngineNoMemory;
  }
  return EngineError != 0;
}

void PrepareMember(void) {
  if (RefuseMember()) return;
  RemainingSize = (int32_t)BlockHeader.UnpackedSize;
  MemberMethod = BlockHeader.Method;
  MemberCrc = 0xFFFFFFFFu;
  ExpectedCrc = BlockHeader.FileCrc;
  CheckCrc = !(BlockHeader.Attributes & AttributeDirectory);
  BuildOutputName(MemberName, &BlockHeader);
  if (MemberMethod == MethodLz77) {
    StartBitInput();
    BlockSymbolsLeft = 0;
  }
  if (!ArchiveInfo.Solid || FirstMember) DictionaryPos = 0;
  HistoryIndex = 0;
  for (uint32_t& d : DistanceHistory) d = 0;
  FirstMember = 0;
}

// The decoded bytes are checked against the header: damage that the stream
// itself does not reveal (an over-full table, packed data that ends early)
// shows here.
static int CrcMatches(void) {
  if (EngineError) return 0;
  if (!CheckCrc || MemberCrc == ExpectedCrc) return 1;
  Host->ShowError(CrcErrorText, MemberName);
  return 0;
}

static int NextChunk(void) {
  if (EngineError || CheckUserBreak()) return 0;
  int n = ReadMemberData(OutputBuffer, OutputBufferSize);
  MemberCrc = UpdateCrc32(MemberCrc, OutputBuffer, (size_t)n);
  return n;
}

int DecodeAndWrite(FILE* file) {
  for (int n; (n = NextChunk()) > 0;) {
    if (fwrite(OutputBuffer, 1, (size_t)n, file) != (size_t)n) ReportWriteError(errno);
  }
  return CrcMatches();
}

int DecodeOnly(void) {
  while (NextChunk() > 0) {
  }
  return CrcMatches();
}
