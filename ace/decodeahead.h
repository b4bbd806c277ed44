// Decoding ahead. While the worker makes, writes and closes the members'
// files, a thread of the engine reads the archive's next headers and
// decodes their members into a ring of its own, a few members ahead: on a
// tree of small files the decoding then costs no time of its own. That
// thread only reads the archive and decodes; every message, question, log
// record and file operation stays on the worker, in the order the member
// loop has without it. A failed read is noted with the chunk it came in and
// told when the worker gives out that chunk. The thread stops reading ahead
// at whatever needs the worker (a header it cannot take, a member it may
// not decode, a failed read, a member larger than its share of the ring);
// the worker takes the archive back there. A member that is not written in
// an archive that is not solid would never have been read: a failure in it
// is dropped and the archive put back at the start of its data, to be
// passed over as usual.
#pragma once

#include <cstdint>

#include "ace/blockreader.h"
#include "ace/member.h"

#define AheadSlotCount 32                      // members read ahead at most
#define AheadMemberLimit (1u << 20)            // decoded ahead of one member; the rest as it is written
#define AheadRingSize ((2u << 20) + 65536u)    // two members' limits and room for the ring's ends
#define AheadChunkLimit 1024                   // above what a member's share takes (chunks of 1,789 bytes or more)

struct AheadChunkRecord {
  uint32_t Offset;     // in the ring
  uint16_t Size;
  uint8_t ReadFailed;  // a read failed while this chunk was decoded
};

struct AheadMemberRecord {
  // Given out with the header:
  BlockHeaderRecord Header;  // read by the thread (the first member of a run is in BlockHeader)
  int HeaderRead;            // what ReadBlockHeader gave for it
  int HeaderResult;
  int Decoded;               // its member is decoded ahead; else only its header was read
  int StartFailed;           // the first read of its packed data failed
  int32_t DataStart;         // its data area in the window, to put the window back
  uint32_t DataSize;
  // Given out with its bytes:
  AheadChunkRecord Chunks[AheadChunkLimit];
  int ChunkCount;
  int Ended;                 // the member's last chunk is among them
  int ReadFailed;
  int Last;                  // the thread stopped behind it: the archive is the worker's again
  MemberCheckRecord Check;   // as its last chunk left it
  uint64_t RingEnd;
};

extern unsigned char* AheadBytes;  // the ring, AheadRingSize bytes

// 0: every member is decoded as it is written (the tests compare the two).
extern int DecodeAheadEnabled;

// Before the first member, when extracting: starts the thread.
void PrepareDecodingAhead(void);
// For the member whose file header the worker read itself, when
// extracting: starts reading ahead from it when nothing in it needs the
// worker.
void DecodeAhead(void);
// 1 when the member in BlockHeader is being decoded ahead.
int DecodingAhead(void);
// In PrepareMember's place for such a member: its refusal was ruled out
// before, so only the failure of its first read is left to tell.
void TellMemberStart(void);
// Waits until the member in BlockHeader is decoded and hands it over; null
// when it is not being decoded ahead.
const AheadMemberRecord* TakeDecodedAhead(void);
// The member is not written and needs no decoding: what was decoded of it
// is dropped.
void DropDecodedAhead(void);
// When the member loop's next header was read ahead: 1, with it in
// BlockHeader and the result of ReadBlockHeader in *read.
int TakeHeaderReadAhead(int* read);
// Ends decoding ahead for the archive: stops the thread where it is, drops
// what it read, ends the thread and frees the ring.
void StopDecodingAhead(void);
