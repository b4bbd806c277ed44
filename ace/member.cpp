#include "ace/member.h"

#include <cerrno>

#include "ace/bitinput.h"
#include "ace/blockreader.h"
#include "ace/decodeahead.h"
#include "ace/driver.h"
#include "ace/engine.h"
#include "ace/enginehost.h"
#include "ace/lz77.h"
#include "ace/messages.h"

MemberCheckRecord MemberCheck;

static int IsKnownMethod(int method) { return method == MethodStored || method == MethodLz77; }

// What cannot be decoded, before any output is made for it: an encrypted
// member, an unknown method, a dictionary larger than the one held. The
// message for it, or null.
static const char* RefusalOf(const BlockHeaderRecord& h, int* error) {
  int hasData = h.UnpackedSize != 0 || !(h.Attributes & AttributeDirectory);
  if (h.Flags & FlagEncrypted) {
    *error = EngineUnsupported;
    return PasswordedText;
  }
  if (hasData && !IsKnownMethod(h.Method)) {
    *error = EngineUnsupported;
    return UnknownMethodText;
  }
  if (h.Method == MethodLz77 && (h.MethodParameter & 15) + 10 > DictionaryBits) {
    *error = EngineNoMemory;
    return NoMemoryText;
  }
  return nullptr;
}

int MemberIsRefused(const BlockHeaderRecord* header) {
  int error;
  return RefusalOf(*header, &error) != nullptr;
}

void StartMember(const BlockHeaderRecord* header) {
  RemainingSize = (int32_t)header->UnpackedSize;
  MemberMethod = header->Method;
  MemberCheck.Crc = 0xFFFFFFFFu;
  MemberCheck.ExpectedCrc = header->FileCrc;
  MemberCheck.CheckCrc = !(header->Attributes & AttributeDirectory);
  BuildOutputName(MemberCheck.Name, header);
  if (MemberMethod == MethodLz77) {
    StartBitInput();
    BlockSymbolsLeft = 0;
  }
  if (!ArchiveInfo.Solid || FirstMember) DictionaryPos = 0;
  HistoryIndex = 0;
  for (uint32_t& d : DistanceHistory) d = 0;
  FirstMember = 0;
}

void PrepareMember(void) {
  int error;
  if (const char* refusal = RefusalOf(BlockHeader, &error)) {
    Host->ShowError("%s", refusal);
    EngineError = error;
    return;
  }
  StartMember(&BlockHeader);
}

// The decoded bytes are checked against the header: damage that the stream
// itself does not reveal (an over-full table, packed data that ends early)
// shows here.
static int CheckPasses(const MemberCheckRecord& check) {
  if (EngineError) return 0;
  if (!check.CheckCrc || check.Crc == check.ExpectedCrc) return 1;
  Host->ShowError(CrcErrorText, check.Name);
  return 0;
}

int DecodeChunkInto(unsigned char* buffer) {
  int n = ReadMemberData(buffer, OutputBufferSize);
  MemberCheck.Crc = UpdateCrc32(MemberCheck.Crc, buffer, (size_t)n);
  return n;
}

static int NextChunk(void) {
  if (EngineError || CheckUserBreak()) return 0;
  return DecodeChunkInto(OutputBuffer);
}

static void WriteOut(FILE* file, const unsigned char* bytes, int n) {
  if (file && fwrite(bytes, 1, (size_t)n, file) != (size_t)n) ReportWriteError(errno);
}

// Without a file the bytes are only checked.
static int DecodeAsWritten(FILE* file) {
  for (int n; (n = NextChunk()) > 0;) WriteOut(file, OutputBuffer, n);
  return CheckPasses(MemberCheck);
}

// The chunks decoded ahead, given out as NextChunk would have given them: a
// look for a user break before each, and a failed read told at the chunk
// it came in. What was not decoded ahead follows as it is decoded.
static int GiveOutDecodedAhead(const AheadMemberRecord* member, FILE* file) {
  int i = 0;
  for (; i < member->ChunkCount; i++) {
    if (EngineError || CheckUserBreak()) break;
    const AheadChunkRecord& chunk = member->Chunks[i];
    if (chunk.ReadFailed) TellReadError();
    if (chunk.Size == 0) break;
    WriteOut(file, AheadBytes + chunk.Offset, chunk.Size);
  }
  if (i == member->ChunkCount && !member->Ended) return DecodeAsWritten(file);
  return CheckPasses(member->Check);
}

int DecodeAndWrite(FILE* file) {
  const AheadMemberRecord* ahead = TakeDecodedAhead();
  return ahead ? GiveOutDecodedAhead(ahead, file) : DecodeAsWritten(file);
}

int DecodeOnly(void) {
  const AheadMemberRecord* ahead = TakeDecodedAhead();
  return ahead ? GiveOutDecodedAhead(ahead, nullptr) : DecodeAsWritten(nullptr);
}
