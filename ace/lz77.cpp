#include "ace/lz77.h"

#include <cstring>

#include "ace/bitinput.h"
#include "ace/blockreader.h"
#include "ace/engine.h"
#include "ace/enginehost.h"
#include "ace/hufftables.h"
#include "ace/messages.h"

unsigned char* Dictionary;
int16_t DictionaryBits;
uint32_t DictionaryMask;
uint32_t DictionaryPos;
uint32_t DistanceHistory[4];
uint16_t HistoryIndex;
uint16_t BlockSymbolsLeft;
int32_t RemainingSize;
int16_t ProducedCount;
int16_t ChunkTarget;
int MemberMethod;

#define StoredPiece 1024

void PutLiteral(unsigned char c) {
  ProducedCount++;
  Dictionary[DictionaryPos] = c;
  DictionaryPos = (DictionaryPos + 1) & DictionaryMask;
}

// Eight bytes at a time give the same bytes as one at a time when the
// source lies ahead of the destination (every byte read is still the old
// one) or at least eight bytes behind it (every byte read was written by
// an earlier step). Nothing is written past the match: those bytes are
// the oldest of the dictionary and later matches may still refer to them.
static void CopyForward(unsigned char* to, const unsigned char* from, unsigned length) {
  unsigned k = 0;
  if (from > to || to - from >= 8)
    for (; k + 8 <= length; k += 8) {
      uint64_t word;
      memcpy(&word, from + k, 8);
      memcpy(to + k, &word, 8);
    }
  for (; k < length; k++) to[k] = from[k];
}

// Copies as if byte by byte, so a source that overlaps the bytes being
// written repeats them. Away from the dictionary's end no position can wrap.
void CopyMatch(uint32_t back, unsigned length) {
  ProducedCount = (int16_t)(ProducedCount + length);
  uint32_t source = (DictionaryPos - back) & DictionaryMask;
  uint32_t safe = DictionaryMask + 1 - LongestMatch;
  if (source < safe && DictionaryPos < safe) {
    CopyForward(Dictionary + DictionaryPos, Dictionary + source, length);
    DictionaryPos += length;
    return;
  }
  for (unsigned k = 0; k < length; k++) {
    Dictionary[DictionaryPos] = Dictionary[source];
    DictionaryPos = (DictionaryPos + 1) & DictionaryMask;
    source = (source + 1) & DictionaryMask;
  }
}

int ReadBlockTables(void) {
  if (!ReadCodeWidths(MainTableBits, MainTable, MainWidths, MainSymbolLast) ||
      !ReadCodeWidths(MainTableBits, LengthTable, LengthWidths, LengthSymbolLast)) {
    ProducedCount = ChunkTarget;
    return 0;
  }
  BlockSymbolsLeft = (uint16_t)ReadBits(15);
  return 1;
}

static unsigned DecodeMainSymbol(void) {
  unsigned s = MainTable[BitWindow >> (32 - MainTableBits)];
  SkipBits(MainWidths[s]);
  return s;
}

static unsigned DecodeLengthSymbol(void) {
  unsigned l = LengthTable[BitWindow >> (32 - MainTableBits)];
  SkipBits(LengthWidths[l]);
  return l;
}

// Symbols 256..259: the k-th most recent distance, moved to the front.
static uint32_t ReuseDistance(unsigned k, unsigned* base) {
  uint32_t d = DistanceHistory[(HistoryIndex - k) & 3];
  for (unsigned e = k; e >= 1; e--)
    DistanceHistory[(HistoryIndex - e) & 3] = DistanceHistory[(HistoryIndex - e + 1) & 3];
  DistanceHistory[HistoryIndex] = d;
  *base = k <= 1 ? 2 : 3;
  return d;
}

// Symbols 260..282: a new distance, which overwrites the oldest one.
static uint32_t NewDistance(unsigned b, unsigned* base) {
  uint32_t d = b;
  if (b > 1) d = (1u << (b - 1)) + ReadBits(b - 1);
  HistoryIndex = (HistoryIndex + 1) & 3;
  DistanceHistory[HistoryIndex] = d;
  *base = d <= 255 ? 2 : d <= 8191 ? 3 : 4;
  return d;
}

void DecodeSymbols(void) {
  while (ProducedCount < ChunkTarget && !BitsOverrun) {
    if (BlockSymbolsLeft == 0 && !ReadBlockTables()) return;
    unsigned s = DecodeMainSymbol();
    BlockSymbolsLeft--;
    if (s <= 255) {
      PutLiteral((unsigned char)s);
      continue;
    }
    unsigned base;
    uint32_t d = s < 260 ? ReuseDistance(s - 256, &base) : NewDistance(s - 260, &base);
    CopyMatch(d + 1, DecodeLengthSymbol() + base);
  }
}

// Copies count bytes of the dictionary from start, going on at position 0
// when they run past its end.
static void CopyOutOfDictionary(unsigned char* buffer, uint32_t start, unsigned count) {
  uint32_t size = DictionaryMask + 1;
  unsigned first = count < size - start ? count : size - start;
  memcpy(buffer, Dictionary + start, first);
  memcpy(buffer + first, Dictionary, count - first);
}

int DecodeChunk(unsigned char* buffer, unsigned capacity) {
  uint32_t start = DictionaryPos;
  ProducedCount = 0;
  // A chunk must fit the dictionary as well as the buffer, or its first bytes
  // would be overwritten before they are copied out.
  int32_t target = (int32_t)capacity - LongestMatch;
  int32_t dictionaryRoom = (int32_t)(DictionaryMask + 1) - LongestMatch;
  if (target > dictionaryRoom) target = dictionaryRoom;
  if (target > RemainingSize) target = RemainingSize;
  ChunkTarget = (int16_t)target;
  if (RemainingSize > 0 && ChunkTarget > 0) DecodeSymbols();
  if (ProducedCount < 0) ProducedCount = 0;
  CopyOutOfDictionary(buffer, start, (unsigned)ProducedCount);
  RemainingSize -= ProducedCount;
  // The stream ran past the member's data: the member ends here, short, and
  // its CRC-32 tells the damage.
  if (BitsOverrun) RemainingSize = 0;
  return ProducedCount;
}

int CopyStoredChunk(unsigned char* buffer, unsigned capacity) {
  unsigned got = 0;
  int32_t wanted = RemainingSize;
  unsigned char* scratch = reinterpret_cast<unsigned char*>(BitBuffer);
  for (;;) {
    int32_t ask = (int32_t)(capacity - got);
    if (ask > wanted) ask = wanted;
    if (ask > StoredPiece) ask = StoredPiece;
    if (ask <= 0) break;
    unsigned n = ReadPackedData(scratch, (unsigned)ask);
    if (n == 0) break;
    memcpy(buffer + got, scratch, n);
    got += n;
  }
  RemainingSize -= (int32_t)got;
  for (unsigned k = 0; k < got; k++) {
    Dictionary[DictionaryPos] = buffer[k];
    DictionaryPos = (DictionaryPos + 1) & DictionaryMask;
  }
  return (int)got;
}

int ReadMemberData(unsigned char* buffer, unsigned capacity) {
  // Nothing left to produce: done, whatever the method (a directory member
  // of a later method has no data to decode).
  if (RemainingSize <= 0) return 0;
  if (MemberMethod == MethodStored) return CopyStoredChunk(buffer, capacity);
  if (MemberMethod == MethodLz77) return DecodeChunk(buffer, capacity);
  Host->ShowError("%s", UnknownMethodText);
  EngineError = EngineUnsupported;
  return 0;
}
