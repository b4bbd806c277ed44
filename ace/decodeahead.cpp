#include "ace/decodeahead.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <system_error>
#include <thread>

#include "ace/driver.h"
#include "ace/engine.h"
#include "ace/enginehost.h"
#include "ace/messages.h"
#include "core/archivewindow.h"
#include "core/installstate.h"

int DecodeAheadEnabled = 1;

// Two members at a time: the one the worker gives out and the next one.
static AheadMemberRecord Slots[2];
static int Current = -1;  // the slot of the member in BlockHeader, -1 none
static int Given = 1;     // the slot last handed over, so the next goes into the other
static std::thread* Decoder;

enum { JobNone = 0, JobQuit = 3 };  // else 1 + the slot to decode
static std::atomic<int> Job;
static std::atomic<int> SlotReady[2];

static int HeaderReadAhead;  // the next header was read, with this result:
static int ReadAheadResult;
static BlockHeaderRecord FinishingCopy;
static int FinishingCopied;

// A sleeping thread takes longer to wake on these machines than a member
// takes to write, so each side first looks for a while before it sleeps.
#define SpinMicroseconds 2000

static void Relax(void) {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

static void AwaitChange(std::atomic<int>& word, int from) {
  auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(SpinMicroseconds);
  for (unsigned round = 1; word.load(std::memory_order_acquire) == from; round++) {
    if (round % 64 == 0 && std::chrono::steady_clock::now() > until) {
      while (word.load(std::memory_order_acquire) == from) word.wait(from, std::memory_order_acquire);
      return;
    }
    Relax();
  }
}

// The decoding thread's share of a member: chunks until its end, a failed
// read, a full buffer, or the worker's stop.
static void DecodeMember(AheadMemberRecord* member) {
  unsigned offset = 0;
  while (member->ChunkCount < AheadChunkLimit && offset + OutputBufferSize <= AheadBufferSize && !EngineError) {
    int n = DecodeChunkInto(member->Bytes + offset);
    member->Chunks[member->ChunkCount++] = {(uint16_t)n, (uint8_t)ReadFailed};
    if (n == 0 || ReadFailed) {
      member->Ended = 1;
      break;
    }
    offset += (unsigned)n;
  }
  member->Check = MemberCheck;
}

static void DecoderLoop(void) {
  for (;;) {
    AwaitChange(Job, JobNone);
    int job = Job.exchange(JobNone, std::memory_order_acq_rel);
    if (job == JobQuit) return;
    DecodeMember(&Slots[job - 1]);
    SlotReady[job - 1].store(1, std::memory_order_release);
    SlotReady[job - 1].notify_one();
  }
}

// The thread and its buffers come with the first member decoded ahead; if
// either cannot be had, every member is decoded as it is written.
static int HaveDecoder(void) {
  if (Decoder) return 1;
  static const unsigned processors = std::thread::hardware_concurrency();
  if (processors < 2) return 0;  // the two would only take turns
  for (AheadMemberRecord& slot : Slots) {
    if (!slot.Bytes) slot.Bytes = static_cast<unsigned char*>(std::malloc(AheadBufferSize));
    if (!slot.Bytes) return 0;
  }
  Job.store(JobNone);
  try {
    Decoder = new std::thread(DecoderLoop);
  } catch (const std::system_error&) {
    return 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

// Only a file with bytes, whose decoding needs no message, question or
// further volume.
static int MayDecodeAhead(void) {
  const BlockHeaderRecord& h = BlockHeader;
  return DecodeAheadEnabled && h.Type == BlockFile && h.UnpackedSize != 0 && !(h.Attributes & AttributeDirectory) &&
         !(h.Flags & FlagContinued) && !MemberIsRefused();
}

void DecodeAhead(void) {
  if (Current >= 0 || !MayDecodeAhead() || !HaveDecoder()) return;
  int s = 1 - Given;
  AheadMemberRecord* member = &Slots[s];
  member->ChunkCount = 0;
  member->Ended = 0;
  member->DataStart = (int32_t)(ftell(SelfFile) - ArchiveStart);
  member->DataSize = DataRemaining;
  ReadFailed = 0;
  ReadErrorsDeferred = 1;
  StartMember();
  member->StartFailed = ReadFailed;
  Current = s;
  SlotReady[s].store(0, std::memory_order_relaxed);
  if (member->StartFailed) {
    member->Ended = 1;
    member->Check = MemberCheck;
    SlotReady[s].store(1, std::memory_order_release);
    return;
  }
  Job.store(1 + s, std::memory_order_release);
  Job.notify_one();
}

int DecodingAhead(void) { return Current >= 0; }

void TellMemberStart(void) {
  if (!Slots[Current].StartFailed) return;
  Host->ShowError("%s", ReadErrorText);
  EngineError = EngineReadError;
}

// The archive is the worker's again once the member in hand is decoded.
static AheadMemberRecord* AwaitCurrent(void) {
  int s = Current;
  AwaitChange(SlotReady[s], 0);
  Current = -1;
  Given = s;
  ReadErrorsDeferred = 0;
  return &Slots[s];
}

static void ReadNextHeaderAhead(void) {
  FinishingCopy = BlockHeader;
  FinishingCopied = 1;
  ReadAheadResult = ReadBlockHeader();
  HeaderReadAhead = 1;
  if (ReadAheadResult) DecodeAhead();
}

const AheadMemberRecord* TakeDecodedAhead(int readNext) {
  if (Current < 0) return nullptr;
  AheadMemberRecord* member = AwaitCurrent();
  if (readNext && member->Ended && !ReadFailed && !EngineError) ReadNextHeaderAhead();
  return member;
}

void DropDecodedAhead(void) {
  if (Current < 0) return;
  AheadMemberRecord* member = AwaitCurrent();
  if (!ReadFailed) return;
  ReadFailed = 0;
  ArchiveSeek(member->DataStart, 0);
  DataRemaining = member->DataSize;
}

int TakeHeaderReadAhead(int* read) {
  if (!HeaderReadAhead) return 0;
  HeaderReadAhead = 0;
  FinishingCopied = 0;
  *read = ReadAheadResult;
  return 1;
}

const BlockHeaderRecord* FinishingHeader(void) { return FinishingCopied ? &FinishingCopy : &BlockHeader; }

void StopDecodingAhead(void) {
  DropDecodedAhead();
  HeaderReadAhead = 0;
  FinishingCopied = 0;
  if (Decoder) {
    Job.store(JobQuit, std::memory_order_release);
    Job.notify_one();
    Decoder->join();
    delete Decoder;
    Decoder = nullptr;
  }
  for (AheadMemberRecord& slot : Slots) {
    std::free(slot.Bytes);
    slot.Bytes = nullptr;
  }
}
