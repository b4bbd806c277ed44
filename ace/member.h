// One member from its header to its last byte: refusal, decoding, writing
// and the check of its CRC-32.
#pragma once

#include <cstdint>
#include <cstdio>

#include "ace/output.h"

// What a member's bytes are checked against, the CRC-32 of those produced
// so far, and the name its message gives.
struct MemberCheckRecord {
  uint32_t Crc;
  uint32_t ExpectedCrc;
  int CheckCrc;  // directory members have no bytes to check
  char Name[OutputNameSize];
};
extern MemberCheckRecord MemberCheck;  // the member being decoded

void PrepareMember(void);
// 1 when the member cannot be decoded; nothing is shown.
int MemberIsRefused(const struct BlockHeaderRecord* header);
// PrepareMember's set-up of the decoder for the member, without the refusal.
void StartMember(const struct BlockHeaderRecord* header);
// Decodes the next chunk, at most OutputBufferSize bytes, into buffer and
// takes it into MemberCheck.Crc; 0 at the member's end.
int DecodeChunkInto(unsigned char* buffer);
// Both decode the whole member and return 1 when its bytes match the CRC-32
// of its header (after the message when they do not); 0 also on any error.
int DecodeAndWrite(FILE* file);
int DecodeOnly(void);
