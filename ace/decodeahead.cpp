// Who owns what while a member is decoded ahead.
//
// Always the worker's: Taking, Held, Current, DecoderRefused, Decoder,
// BlockHeader, and every call of the host (messages, questions, log
// records, progress) and every file operation. The thread never calls the
// host: a read that fails on it is noted in its chunk (ReadErrorsDeferred
// is set for the run) and told by the worker when it gives out that chunk.
//
// The archive and the decoder (the archive window, DataRemaining,
// DataFlags, ReadFailed, HeaderResult, the dictionary, the bit input and
// its tables, MemberCheck) and RingHead pass to the thread when the worker
// stores JobRun in DecodeAhead, having set up the run's first member
// itself. They come back to the worker when it has seen, through Produced
// (acquire), the slot the thread marked Last: in AwaitCurrent or in
// TakeHeaderReadAhead, each of which ends with TakeOverArchive, which also
// ends the deferring of read errors. Between runs RingHead is the
// worker's. EndDecoder takes everything back at once: it stops the run and
// waits for RunActive to fall to 0.
//
// Slot k is the thread's to write from the moment Consumed shows the
// worker done with slot k - AheadSlotCount (AwaitSlot) until the thread
// gives it out: its header part with HeadersOut, the rest with Produced
// (release). From then on it is the worker's to read until it releases
// it (ReleaseHeld raises Consumed). The ring bytes of a slot's chunks
// follow the slot: the thread writes only where the bytes are below
// RingTail + AheadRingSize (AwaitRoom), and RingTail rises past a slot's
// bytes only when the worker releases that slot.
//
// The counts and signals are atomic, and while a run goes each has one
// writer: HeadersOut, Produced, DecoderSignal, WantConsumed and WantTail
// the thread's; Consumed, RingTail, StopRun and WorkerSignal the worker's.
// The worker raises RunActive and stores Job to start a run; the thread
// takes Job and lowers RunActive at the run's end. Outside a run the
// worker alone writes them all (DecodeAhead, ResetRun). EngineError is
// set by the worker and read by both.
#include "ace/decodeahead.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <system_error>
#include <thread>

#include "ace/driver.h"
#include "ace/engine.h"
#include "ace/limits.h"
#include "core/archivewindow.h"
#include "platform/dos.h"

int DecodeAheadEnabled = 1;
unsigned char* AheadBytes;

// Slot k of the run holds the k-th member read ahead; the counts grow
// through the archive and never wrap.
static AheadMemberRecord Slots[AheadSlotCount];
static AheadMemberRecord& SlotOf(uint64_t k) { return Slots[k % AheadSlotCount]; }

// Written by the decoding thread, read by the worker.
static std::atomic<uint64_t> HeadersOut;  // slots whose header part is given out
static std::atomic<uint64_t> Produced;    // slots given out whole
static std::atomic<int> RunActive;        // the thread reads ahead
static std::atomic<unsigned> DecoderSignal;
// Written by the worker, read by the decoding thread.
static std::atomic<uint64_t> Consumed;    // slots the worker is done with
static std::atomic<uint64_t> RingTail;    // ring bytes the worker is done with
static std::atomic<int> StopRun;
// What the decoding thread waits for, so that the worker wakes it only then.
static std::atomic<uint64_t> WantConsumed{UINT64_MAX};
static std::atomic<uint64_t> WantTail{UINT64_MAX};
enum { JobNone = 0, JobRun = 1, JobQuit = 2 };
static std::atomic<int> Job;
static std::atomic<unsigned> WorkerSignal;

static std::thread* Decoder;
static uint64_t RingHead;  // the thread's, or the worker's between runs

// The worker's.
static int Taking;           // the next header comes from a slot
static int64_t Held = -1;    // the slot whose header the worker took last
static int64_t Current = -1; // the slot of the member in BlockHeader, when decoded ahead

// Waiting. A sleeping thread takes longer to wake on these machines than a
// small member takes to write, so the worker, whose waits hold up the
// members, looks again for a while before it sleeps; it yields meanwhile,
// so that the thread it waits for runs even when woken onto the worker's
// processor. The decoding thread sleeps at once: its waits come when it is
// far enough ahead.
#define WorkerSpinMicroseconds 2000

// Returns once ready() holds; the other side gives the signal after every
// change that can make it hold.
template <class Condition>
static void AwaitSignal(std::atomic<unsigned>& signal, Condition ready, int spinMicroseconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(spinMicroseconds);
  for (unsigned round = 1;; round++) {
    unsigned seen = signal.load(std::memory_order_acquire);
    if (ready()) return;
    if (spinMicroseconds == 0 || (round % 16 == 0 && std::chrono::steady_clock::now() > until))
      signal.wait(seen, std::memory_order_acquire);
    else std::this_thread::yield();
  }
}

static void Signal(std::atomic<unsigned>& signal) {
  signal.fetch_add(1, std::memory_order_release);
  signal.notify_one();
}

static int Stopping(void) { return StopRun.load(std::memory_order_acquire); }

// ---- The decoding thread ------------------------------------------------------------

// A chunk's room in the ring: it never runs past the ring's end, and never
// over bytes the worker has not given out yet.
static int AwaitRoom(uint64_t* at) {
  if (*at % AheadRingSize + OutputBufferSize > AheadRingSize) *at += AheadRingSize - *at % AheadRingSize;
  uint64_t end = *at + OutputBufferSize;
  if (end - RingTail.load() > AheadRingSize) {
    LimitReached(LimitRingRoomWait);
    WantTail.store(end - AheadRingSize);
    AwaitSignal(WorkerSignal, [end] { return end - RingTail.load() <= AheadRingSize || Stopping(); }, 0);
    WantTail.store(UINT64_MAX);
  }
  return !Stopping();
}

// Chunks until the member's end, a failed read, its share of the ring, or
// the worker's stop.
static void DecodeMember(AheadMemberRecord* member) {
  member->ChunkCount = 0;
  member->Ended = member->StartFailed;
  unsigned decoded = 0;
  while (!member->Ended && member->ChunkCount < AheadChunkLimit && decoded + OutputBufferSize <= AheadMemberLimit &&
         !EngineError && !Stopping()) {
    uint64_t at = RingHead;
    if (!AwaitRoom(&at)) break;
    uint32_t offset = (uint32_t)(at % AheadRingSize);
    int n = DecodeChunkInto(AheadBytes + offset);
    member->Chunks[member->ChunkCount++] = {offset, (uint16_t)n, (uint8_t)ReadFailed};
    RingHead = at + (uint64_t)n;
    decoded += (unsigned)n;
    if (n == 0 || ReadFailed) member->Ended = 1;
  }
  member->ReadFailed = ReadFailed;
  member->Check = MemberCheck;
  member->RingEnd = RingHead;
}

// A member whose decoding needs no message, question or further volume
// (directories and empty files too: they are decoded to no bytes, so the
// thread goes on behind them).
static int MayDecodeAhead(const BlockHeaderRecord* h) {
  return DecodeAheadEnabled && h->Type == BlockFile && !(h->Flags & FlagContinued) && !MemberIsRefused(h);
}

// The decoder is set up for the member (failures noted, not told).
static void StartAhead(AheadMemberRecord* member, const BlockHeaderRecord* header) {
  member->DataStart = (int32_t)ArchiveTell();
  member->DataSize = DataRemaining;
  member->Decoded = 1;
  ReadFailed = 0;
  StartMember(header);
  member->StartFailed = ReadFailed;
}

// 1 when the next block is a member to decode ahead, set up for it.
static int ReadMemberAhead(AheadMemberRecord* member) {
  member->HeaderRead = ReadBlockHeaderInto(&member->Header);
  member->HeaderResult = HeaderResult;
  member->Decoded = 0;
  member->StartFailed = 0;
  if (!member->HeaderRead || !MayDecodeAhead(&member->Header)) return 0;
  StartAhead(member, &member->Header);
  return 1;
}

// Once all slots are full, the thread waits until half of them are free:
// one wake-up for several members.
static int AwaitSlot(uint64_t k) {
  if (k - Consumed.load() >= AheadSlotCount) {
    LimitReached(LimitFreeSlotWait);
    WantConsumed.store(k - AheadSlotCount / 2);
    AwaitSignal(WorkerSignal, [k] { return k - Consumed.load() <= AheadSlotCount / 2 || Stopping(); }, 0);
    WantConsumed.store(UINT64_MAX);
  }
  return !Stopping();
}

static void GiveOut(std::atomic<uint64_t>& count, uint64_t k) {
  count.store(k + 1, std::memory_order_release);
  Signal(DecoderSignal);
}

// A run: the worker has set up its first member; the thread decodes it and
// goes on with the members behind it until one needs the worker.
static void RunAhead(void) {
  for (uint64_t k = Produced.load(std::memory_order_relaxed);; k++) {
    AheadMemberRecord* member = &SlotOf(k);
    DecodeMember(member);
    member->Last = !member->Ended || member->ReadFailed || EngineError || Stopping();
    GiveOut(Produced, k);
    if (member->Last) return;
    uint64_t next = k + 1;
    if (!AwaitSlot(next)) return;
    member = &SlotOf(next);
    int decodable = ReadMemberAhead(member);
    member->Last = !decodable;
    if (!decodable) {
      member->ChunkCount = 0;
      member->RingEnd = RingHead;
    }
    GiveOut(HeadersOut, next);
    if (!decodable) {
      GiveOut(Produced, next);
      return;
    }
  }
}

static void DecoderLoop(void) {
  for (;;) {
    AwaitSignal(WorkerSignal, [] { return Job.load(std::memory_order_acquire) != JobNone; }, 0);
    int job = Job.exchange(JobNone, std::memory_order_acq_rel);
    if (job == JobQuit) return;
    RunAhead();
    RunActive.store(0, std::memory_order_release);
    Signal(DecoderSignal);
  }
}

// ---- The worker -------------------------------------------------------------------------

// The thread and its ring come once per package, before its first member;
// if either cannot be had, every member of the package is decoded as it is
// written.
static int DecoderRefused;

static int StartDecoder(void) {
  ULONG processors = 0;
  DosQuerySysInfo(QSV_NUMPROCESSORS, QSV_NUMPROCESSORS, &processors, sizeof processors);
  if (processors < 2) return 0;  // the two would only take turns
  AheadBytes = static_cast<unsigned char*>(std::malloc(AheadRingSize));
  if (!AheadBytes) return 0;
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

static int HaveDecoder(void) {
  if (!Decoder && !DecoderRefused && !StartDecoder()) DecoderRefused = 1;
  return Decoder != nullptr;
}

static void AwaitGivenOut(std::atomic<uint64_t>& count, uint64_t k) {
  AwaitSignal(DecoderSignal, [&count, k] { return count.load(std::memory_order_acquire) > k; }, WorkerSpinMicroseconds);
}

static void AwaitRunEnd(void) {
  AwaitSignal(DecoderSignal, [] { return RunActive.load(std::memory_order_acquire) == 0; }, WorkerSpinMicroseconds);
}

// The worker is done with the slot it took last: its room goes back to the thread.
static void ReleaseHeld(void) {
  if (Held < 0) return;
  uint64_t tail = SlotOf((uint64_t)Held).RingEnd, consumed = (uint64_t)Held + 1;
  RingTail.store(tail);
  Consumed.store(consumed);
  if (consumed >= WantConsumed.load() || tail >= WantTail.load()) Signal(WorkerSignal);
  Held = -1;
}

// Behind the run's last slot the archive and the decoder are the worker's.
static void TakeOverArchive(void) {
  Taking = 0;
  ReadErrorsDeferred = 0;
}

void DecodeAhead(void) {
  if (Taking || !MayDecodeAhead(&BlockHeader) || !HaveDecoder()) return;
  AwaitRunEnd();
  uint64_t k = Produced.load(std::memory_order_relaxed);
  AheadMemberRecord* member = &SlotOf(k);
  ReadErrorsDeferred = 1;
  StartAhead(member, &BlockHeader);
  HeadersOut.store(k + 1, std::memory_order_relaxed);
  Taking = 1;
  Held = Current = (int64_t)k;
  if (member->StartFailed) {
    DecodeMember(member);
    member->Last = 1;
    Produced.store(k + 1, std::memory_order_relaxed);
    return;
  }
  RunActive.store(1, std::memory_order_relaxed);
  Job.store(JobRun, std::memory_order_release);
  Signal(WorkerSignal);
}

void PrepareDecodingAhead(void) {
  if (DecodeAheadEnabled) HaveDecoder();
}

int DecodingAhead(void) { return Current >= 0; }

void TellMemberStart(void) {
  if (SlotOf((uint64_t)Current).StartFailed) TellReadError();
}

static AheadMemberRecord* AwaitCurrent(void) {
  uint64_t k = (uint64_t)Current;
  AwaitGivenOut(Produced, k);
  Current = -1;
  AheadMemberRecord* member = &SlotOf(k);
  if (member->Last) TakeOverArchive();
  return member;
}

const AheadMemberRecord* TakeDecodedAhead(void) { return Current < 0 ? nullptr : AwaitCurrent(); }

void DropDecodedAhead(void) {
  if (Current < 0) return;
  AheadMemberRecord* member = AwaitCurrent();
  if (!member->Last || !member->ReadFailed) return;
  LimitReached(LimitArchiveTakenBack);
  ReadFailed = 0;
  ArchiveSeek(member->DataStart, 0);
  DataRemaining = member->DataSize;
}

int TakeHeaderReadAhead(int* read) {
  // A member decoded ahead is taken or dropped before the next header is
  // wanted; should one not be, the thread is still waited for.
  if (Current >= 0) AwaitCurrent();
  uint64_t k = (uint64_t)Held + 1;
  ReleaseHeld();
  if (!Taking) return 0;
  AwaitGivenOut(HeadersOut, k);
  AheadMemberRecord* member = &SlotOf(k);
  Held = (int64_t)k;
  *read = member->HeaderRead;
  if (!member->HeaderRead) HeaderResult = member->HeaderResult;
  else BlockHeader = member->Header;
  if (member->Decoded) {
    Current = (int64_t)k;
  } else {
    AwaitGivenOut(Produced, k);
    TakeOverArchive();
  }
  return 1;
}

static void ResetRun(void) {
  HeadersOut.store(0);
  Produced.store(0);
  Consumed.store(0);
  RingTail.store(0);
  RingHead = 0;
  StopRun.store(0);
  DecoderRefused = 0;
  Taking = 0;
  Held = Current = -1;
}

static void EndDecoder(void) {
  StopRun.store(1, std::memory_order_release);
  Signal(WorkerSignal);
  AwaitRunEnd();
  // What the thread read that the worker never reached is not the worker's to tell.
  ReadFailed = 0;
  ReadErrorsDeferred = 0;
  Job.store(JobQuit, std::memory_order_release);
  Signal(WorkerSignal);
  Decoder->join();
  delete Decoder;
  Decoder = nullptr;
}

void StopDecodingAhead(void) {
  if (Decoder) EndDecoder();
  std::free(AheadBytes);
  AheadBytes = nullptr;
  ResetRun();
}
