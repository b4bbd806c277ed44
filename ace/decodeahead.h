// Decoding ahead. While the worker writes one member's file, closes it and
// makes the next one's, a thread of the engine decodes the next member into
// a buffer of its own: on a tree of small files the decoding then costs no
// time of its own. That thread only reads the archive and decodes; every
// message, question, log record and file operation stays on the worker, in
// the order the member loop has without it. A failed read is noted with
// the chunk it came in and told when the worker gives out that chunk. A
// member that is not written in an archive that is not solid would never
// have been read: its failure is dropped and the archive put back at the
// start of its data, to be passed over as usual.
#pragma once

#include <cstdint>

#include "ace/blockreader.h"
#include "ace/member.h"

// A member's first MiB; the rest of a larger one is decoded as it is written.
#define AheadBufferSize (1u << 20)
#define AheadChunkLimit 1024

struct AheadChunkRecord {
  uint16_t Size;
  uint8_t ReadFailed;  // a read failed while this chunk was decoded
};

struct AheadMemberRecord {
  unsigned char* Bytes;  // AheadBufferSize bytes
  AheadChunkRecord Chunks[AheadChunkLimit];
  int ChunkCount;
  int Ended;            // the member's last chunk is among them
  int StartFailed;      // the first read of its packed data failed
  MemberCheckRecord Check;  // as its last chunk left it
  int32_t DataStart;    // its data area in the window, to put the window back
  uint32_t DataSize;
};

// 0: every member is decoded as it is written (the tests compare the two).
extern int DecodeAheadEnabled;

// For the member whose file header was just read, when extracting: starts
// decoding it ahead when nothing in it needs the worker.
void DecodeAhead(void);
// 1 when the member in BlockHeader is being decoded ahead.
int DecodingAhead(void);
// In PrepareMember's place for such a member: its refusal was ruled out
// before, so only the failure of its first read is left to tell.
void TellMemberStart(void);
// Waits until the member in hand is decoded ahead and hands it over; null
// when it is not being decoded ahead. With readNext, and when the member
// was decoded to its end, the next block header is read (and its member's
// decoding started) before the worker goes on to write this one.
const AheadMemberRecord* TakeDecodedAhead(int readNext);
// The member is not written and needs no decoding: what was decoded of it
// is dropped.
void DropDecodedAhead(void);
// When the member loop's next header was read ahead: 1, with the result of
// ReadBlockHeader in *read.
int TakeHeaderReadAhead(int* read);
// The header of the member being finished: BlockHeader, or its copy once
// the next header has been read.
const BlockHeaderRecord* FinishingHeader(void);
// Ends decoding ahead for the archive: drops the member in hand, ends the
// thread and frees its buffers.
void StopDecodingAhead(void);
