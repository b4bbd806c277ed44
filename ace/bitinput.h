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
void SkipBits(unsigned n);     // n from 0 to 31
void RefillBitBuffer(void);
unsigned ReadBits(unsigned k); // a k-bit field, k from 1 to 31
