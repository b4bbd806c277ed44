#include "ace/lz77.h"

#include <cstring>

#include "ace/bitinput.h"
#include "ace/blockreader.h"
#include "ace/engine.h"
#include "ace/enginehost.h"
#include "ace/hufftables.h"
#include "ace/limits.h"
#include "ace/matchcopy.h"
#include "ace/messages.h"
#include "ace/recentdistances.h"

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

// Copies as if byte by byte, so a source that overlaps the bytes being
// written repeats them. Away from the dictionary's end no position can wrap.
static void CopyWithin(uint32_t pos, uint32_t back, unsigned length) {
  uint32_t source = (pos - back) & DictionaryMask;
  uint32_t safe = DictionaryMask + 1 - LongestMatch;
  if (source < safe && pos < safe) {
    if (source < pos) CopyBehind(Dictionary + pos, pos - source, length);
    else CopyAhead(Dictionary + pos, Dictionary + source, length);
    return;
  }
  for (unsigned k = 0; k < length; k++) {
    Dictionary[pos] = Dictionary[source];
    pos = (pos + 1) & DictionaryMask;
    source = (source + 1) & DictionaryMask;
  }
}

void CopyMatch(uint32_t back, unsigned length) {
  ProducedCount = (int16_t)(ProducedCount + length);
  CopyWithin(DictionaryPos, back, length);
  DictionaryPos = (DictionaryPos + length) & DictionaryMask;
}

int ReadBlockTables(void) {
  if (!ReadCodeWidths(MainTableBits, MainTable, MainWidths, MainSymbolLast, MainEntries) ||
      !ReadCodeWidths(MainTableBits, LengthTable, LengthWidths, LengthSymbolLast, LengthEntries)) {
    ProducedCount = ChunkTarget;
    return 0;
  }
  BlockSymbolsLeft = (uint16_t)ReadBits(15);
  return 1;
}

static unsigned DecodeMainSymbol(void) {
  unsigned entry = MainEntries[BitWindow >> (32 - MainTableBits)];
  SkipBits(entry & EntryWidthMask);
  return entry >> EntryWidthBits;
}

static unsigned DecodeLengthSymbol(void) {
  unsigned entry = LengthEntries[BitWindow >> (32 - MainTableBits)];
  SkipBits(entry & EntryWidthMask);
  return entry >> EntryWidthBits;
}

// The distance history, most recent first, in four local words (which the
// fast loop keeps in registers) instead of the ring.
struct RecentDistances {
  uint32_t D0, D1, D2, D3;
  unsigned NewOnes;  // new distances taken, each of which moves the ring on
};

static RecentDistances LoadHistory(void) {
  return {DistanceHistory[HistoryIndex], DistanceHistory[(HistoryIndex - 1) & 3],
          DistanceHistory[(HistoryIndex - 2) & 3], DistanceHistory[(HistoryIndex - 3) & 3], 0};
}

static void StoreHistory(const RecentDistances& r) {
  HistoryIndex = (uint16_t)((HistoryIndex + r.NewOnes) & 3);
  DistanceHistory[HistoryIndex] = r.D0;
  DistanceHistory[(HistoryIndex - 1) & 3] = r.D1;
  DistanceHistory[(HistoryIndex - 2) & 3] = r.D2;
  DistanceHistory[(HistoryIndex - 3) & 3] = r.D3;
}

static inline uint32_t Reuse(RecentDistances& r, unsigned k) { return ReuseRecentDistance(r.D0, r.D1, r.D2, r.D3, k); }

static inline void Remember(RecentDistances& r, uint32_t d) {
  RememberNewDistance(r.D0, r.D1, r.D2, r.D3, d);
  r.NewOnes++;
}

// Symbols 256..259: the k-th most recent distance, moved to the front.
static uint32_t ReuseDistance(unsigned k, unsigned* base) {
  RecentDistances r = LoadHistory();
  uint32_t d = Reuse(r, k);
  StoreHistory(r);
  *base = ReuseLengthBase(k);
  return d;
}

// Symbols 260..282: a new distance, which pushes the oldest out.
static uint32_t NewDistance(unsigned b, unsigned* base) {
  uint32_t d = b;
  if (b > 1) d = (1u << (b - 1)) + ReadBits(b - 1);
  RecentDistances r = LoadHistory();
  Remember(r, d);
  StoreHistory(r);
  *base = NewLengthBase(d);
  return d;
}

// One symbol with its extra fields, every bit through SkipBits: refills,
// the end of the member's data and the wrap of the dictionary are all looked
// after here.
static void DecodeOneSymbol(void) {
  unsigned s = DecodeMainSymbol();
  BlockSymbolsLeft--;
  if (s <= 255) {
    PutLiteral((unsigned char)s);
    return;
  }
  unsigned base;
  uint32_t d = s < 260 ? ReuseDistance(s - 256, &base) : NewDistance(s - 260, &base);
  CopyMatch(d + 1, DecodeLengthSymbol() + base);
}

int FastLoopEnabled = 1;

// The most bits one round of the fast loop takes: a literal, then a match
// of an 11-bit code, 21 extra bits and an 11-bit length code.
#define LongestRoundBits 54
// Words a round may read ahead of the one it starts in: one for each of its
// three refills, and the one behind the last.
#define RoundReadAhead 4
// The words a round reads ahead stay inside the buffer: the last word a
// round may start in is the one a field ending at SafeBitEnd's limit leaves.
static_assert((RefillWordPos * 32 - 1 - LongestRoundBits) / 32 <= BitBufferWords - RoundReadAhead,
              "a round of the fast loop would read past the bit buffer");

// Tops the bit buffer up to at least 32 countable bits. The bits it ORs in
// below those are the stream's own next bits too, so ORing them in again at
// the next refill changes nothing.
#define Refill()                  \
  do {                            \
    bits |= Peek64(in) >> have;   \
    in += (have >> 5) ^ 1;        \
    have |= 32;                   \
  } while (0)

#define Consume(n) \
  do {             \
    bits <<= (n);  \
    have -= (n);   \
  } while (0)

// The fast loop decodes the same symbols as DecodeOneSymbol would, with the
// bit input in local variables, for as long as no symbol can need what only
// the careful loop does: a refill of the buffer (the next bit reaching word
// 1022), bits beyond the member's data, a new block, or a dictionary
// position that wraps within the chunk. Each round checks those margins
// once, before it starts, and may stop short of them; the careful loop goes
// on from there. It leaves the shared state as the careful loop would have
// left it after the same symbols.
static void DecodeFast(void) {
  uint32_t at = BitPosition(), end = SafeBitEnd();
  if (end < LongestRoundBits + 32) return;
  uint32_t lastWord = (end - LongestRoundBits) / 32;
  int produced = ProducedCount;
  uint32_t room = DictionaryMask + 1 - DictionaryPos;
  if (BitsOverrun || at / 32 + 1 > lastWord || BlockSymbolsLeft == 0 || produced >= ChunkTarget ||
      (uint32_t)(ChunkTarget - produced) + LongestMatch + OvershootRoom > room)
    return;

  const uint32_t* const words = BitBuffer;
  const uint32_t* in = words + at / 32;
  const uint32_t* const inLimit = words + lastWord;
  const uint16_t* const mainEntries = MainEntries;
  const uint16_t* const lengthEntries = LengthEntries;
  unsigned char* const dictionary = Dictionary;
  const uint32_t mask = DictionaryMask;
  unsigned char* const outStart = dictionary + DictionaryPos;
  unsigned char* const outLimit = outStart + (ChunkTarget - produced);
  unsigned char* out = outStart;
  unsigned blockLeft = BlockSymbolsLeft;
  RecentDistances recent = LoadHistory();
  // The unread bits on top; have counts those that may be taken before the
  // next refill.
  uint64_t bits = Peek64(in) << (at & 31);
  unsigned have = 32 - (at & 31);
  in++;
  // Each lookup comes before the refill that follows it: the refill only
  // adds bits below those already there, so the lookup does not wait for it.
  // Since the last refill at most 32 bits have gone wherever a code is looked
  // up, which leaves the 11 bits a code needs.
  for (;;) {
    unsigned entry = mainEntries[bits >> (64 - MainTableBits)];
    Refill();
    if (entry < (256 << EntryWidthBits)) {
      // Literals come in runs: a second one needs no refill.
      Consume(entry & EntryWidthMask);
      *out++ = (unsigned char)(entry >> EntryWidthBits);
      if (--blockLeft == 0 || out >= outLimit) break;
      entry = mainEntries[bits >> (64 - MainTableBits)];
      if (entry < (256 << EntryWidthBits)) {
        Consume(entry & EntryWidthMask);
        *out++ = (unsigned char)(entry >> EntryWidthBits);
        if (--blockLeft == 0 || out >= outLimit || in > inLimit) break;
        continue;
      }
      Refill();
    }
    unsigned s = entry >> EntryWidthBits;
    Consume(entry & EntryWidthMask);
    --blockLeft;
    uint32_t d;
    unsigned base;
    if (s < 260) {
      d = Reuse(recent, s - 256);
      base = ReuseLengthBase(s - 256);
    } else {
      unsigned b = s - 260;
      d = b;
      if (b > 1) {
        d = (1u << (b - 1)) + (uint32_t)(bits >> (64 - (b - 1)));
        Consume(b - 1);
      }
      Remember(recent, d);
      base = NewLengthBase(d);
    }
    entry = lengthEntries[bits >> (64 - MainTableBits)];
    Refill();
    Consume(entry & EntryWidthMask);
    unsigned length = (entry >> EntryWidthBits) + base;
    uint32_t back = d + 1;
    uint32_t pos = (uint32_t)(out - dictionary);
    if (back <= pos) {
      CopyBehindOvershooting(out, back, length);
    } else {
      uint32_t source = (pos - back) & mask;
      if (source > pos && source + length + OvershootRoom <= mask + 1) {
        CopyAheadOvershooting(out, dictionary + source, length);
      } else {
        if (source > pos && source + length <= mask + 1) LimitReached(LimitCopyNearDictionaryEnd);
        CopyWithin(pos, back, length);
      }
    }
    out += length;
    if (blockLeft == 0 || out >= outLimit || in > inLimit) break;
  }

  StoreHistory(recent);
  SetBitPosition((uint32_t)(in - words) * 32 - have);
  BlockSymbolsLeft = (uint16_t)blockLeft;
  ProducedCount = (int16_t)(produced + (out - outStart));
  DictionaryPos = (uint32_t)(out - dictionary);
}

void DecodeSymbols(void) {
  while (ProducedCount < ChunkTarget && !BitsOverrun) {
    if (BlockSymbolsLeft == 0 && !ReadBlockTables()) return;
    // The first symbol after a block header carefully: a count of 0 means
    // 65536 symbols, which the fast loop would take for a finished block.
    DecodeOneSymbol();
    if (FastLoopEnabled) DecodeFast();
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

// As literals would be: in as many pieces as the dictionary's end cuts them
// into (more than one round when the chunk is larger than the dictionary).
static void AppendToDictionary(const unsigned char* bytes, unsigned count) {
  while (count > 0) {
    uint32_t room = DictionaryMask + 1 - DictionaryPos;
    unsigned n = count < room ? count : (unsigned)room;
    memcpy(Dictionary + DictionaryPos, bytes, n);
    DictionaryPos = (DictionaryPos + n) & DictionaryMask;
    bytes += n;
    count -= n;
  }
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
  AppendToDictionary(buffer, got);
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
