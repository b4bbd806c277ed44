// The LZ77 decoder of method 1 and the stored copy of method 0: a member's
// packed data turned into its bytes, chunk by chunk, through the dictionary.
#pragma once

#include <cstdint>

enum { MethodStored = 0, MethodLz77 = 1 };

#define LargestDictionaryBits 20
#define SmallestDictionaryBits 10
#define LongestMatch 259

extern unsigned char* Dictionary;
extern int16_t DictionaryBits;
extern uint32_t DictionaryMask;
extern uint32_t DictionaryPos;
extern uint32_t DistanceHistory[4];
extern uint16_t HistoryIndex;
extern uint16_t BlockSymbolsLeft;
extern int32_t RemainingSize;
extern int16_t ProducedCount;
extern int16_t ChunkTarget;
extern int MemberMethod;

int ReadMemberData(unsigned char* buffer, unsigned capacity);
int DecodeChunk(unsigned char* buffer, unsigned capacity);
int CopyStoredChunk(unsigned char* buffer, unsigned capacity);
void DecodeSymbols(void);
int ReadBlockTables(void);
void PutLiteral(unsigned char c);
void CopyMatch(uint32_t back, unsigned length);

