// The bit reader of a member's compressed stream: little-endian 32-bit words,
// each read from its most significant bit down.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#define BitBufferWords 1024
#define RefillWordPos 1022

extern uint32_t* BitBuffer;    // BitBufferWords words, from the engine's set-up
extern int16_t WordPos;
extern uint16_t BitPos;
extern uint32_t BitWindow;     // the next 32 unread bits, the next one on top
// Bytes of the member's packed data in the buffer, counted from word 0, and
// whether more bits were taken than the member has: its stream is damaged.
extern uint32_t BufferedBytes;
extern int BitsOverrun;

void StartBitInput(void);
void RefillBitBuffer(void);

// Inline: the decoder takes bits for every symbol, and a call per symbol
// cost as much as the work itself.

// n from 0 to 31
inline void SkipBits(unsigned n) {
  BitPos = (uint16_t)(BitPos + n);
  WordPos = (int16_t)(WordPos + (BitPos >> 5));
  BitPos &= 31;
  if (WordPos == RefillWordPos) RefillBitBuffer();
  if ((uint32_t)WordPos * 32 + BitPos > BufferedBytes * 8) BitsOverrun = 1;
  BitWindow = BitBuffer[WordPos] << BitPos;
  if (BitPos != 0) BitWindow |= BitBuffer[WordPos + 1] >> (32 - BitPos);
}

// A k-bit field, k from 1 to 31.
inline unsigned ReadBits(unsigned k) {
  unsigned value = BitWindow >> (32 - k);
  SkipBits(k);
  return value;
}

// ---- For the loops that take many fields at once ------------------------------
// They work on a position of their own, counted in bits from word 0, and may
// take bits freely up to SafeBitEnd: no refill falls due before it, and no
// bit beyond the member's data is taken. Whatever lies beyond is left to
// SkipBits.

inline uint32_t BitPosition(void) { return (uint32_t)WordPos * 32 + BitPos; }

// The last position a field may end at without a refill or an overrun.
inline uint32_t SafeBitEnd(void) {
  uint32_t end = BufferedBytes * 8;
  return end < RefillWordPos * 32 - 1 ? end : RefillWordPos * 32 - 1;
}

// The state SkipBits would have left at that position.
inline void SetBitPosition(uint32_t at) {
  WordPos = (int16_t)(at >> 5);
  BitPos = (uint16_t)(at & 31);
  BitWindow = BitBuffer[WordPos] << BitPos;
  if (BitPos != 0) BitWindow |= BitBuffer[WordPos + 1] >> (32 - BitPos);
}

// The next 64 bits of the stream from word p on, the first on top: one
// load, whose halves change places on a little-endian host.
inline uint64_t Peek64(const uint32_t* p) {
  uint64_t both;
  memcpy(&both, p, 8);
  if constexpr (std::endian::native == std::endian::little) return both << 32 | both >> 32;
  return both;
}
