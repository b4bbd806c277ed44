// The bit reader of a member's compressed stream: little-endian 32-bit words,
// each read from its most significant bit down.
#pragma once

#include <cstdint>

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
