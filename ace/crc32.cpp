// CRC-32 of the archive format: reflected polynomial 0xEDB88320, register
// preset to all ones by the caller and never inverted at the end.
//
// Every byte the engine produces goes through here. Where the processor
// multiplies without carries, long runs are folded 64 bytes at a time;
// elsewhere, and for the short ends, eight bytes are taken per step with
// CrcSlices[k][b], the register change of byte b followed by k zero bytes:
// the eight lookups of a step are independent of each other instead of each
// waiting for the one before. Both give the table's value bit for bit.
#include "ace/engine.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define CRC_CAN_FOLD 1
#endif

uint32_t Crc32Table[256];

static uint32_t CrcSlices[8][256];

void BuildCrc32Table(void) {
  for (uint32_t i = 0; i < 256; i++) {
    uint32_t a = i;
    for (int bit = 0; bit < 8; bit++)
      a = (a & 1) ? (a >> 1) ^ 0xEDB88320u : a >> 1;
    Crc32Table[i] = a;
  }
  for (uint32_t i = 0; i < 256; i++) {
    CrcSlices[0][i] = Crc32Table[i];
    for (int k = 1; k < 8; k++)
      CrcSlices[k][i] = (CrcSlices[k - 1][i] >> 8) ^ Crc32Table[CrcSlices[k - 1][i] & 0xFF];
  }
}

// Little-endian whatever the host is; compilers make one load of it.
static uint32_t Load32(const unsigned char* p) {
  return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

static uint32_t UpdateEightBytes(uint32_t crc, const unsigned char* p) {
  uint32_t low = crc ^ Load32(p);
  uint32_t high = Load32(p + 4);
  return CrcSlices[7][low & 0xFF] ^ CrcSlices[6][(low >> 8) & 0xFF] ^ CrcSlices[5][(low >> 16) & 0xFF] ^
         CrcSlices[4][low >> 24] ^ CrcSlices[3][high & 0xFF] ^ CrcSlices[2][(high >> 8) & 0xFF] ^
         CrcSlices[1][(high >> 16) & 0xFF] ^ CrcSlices[0][high >> 24];
}

static uint32_t UpdateByTables(uint32_t crc, const unsigned char* bytes, size_t count) {
  size_t i = 0;
  for (; i + 8 <= count; i += 8) crc = UpdateEightBytes(crc, bytes + i);
  for (; i < count; i++)
    crc = (crc >> 8) ^ Crc32Table[(crc ^ bytes[i]) & 0xFF];
  return crc;
}

#ifdef CRC_CAN_FOLD

// Folding: the register is XORed into the first 16 bytes, and four 128-bit
// lanes are carried forward over 64 bytes at a time by multiplying each
// half with x^k mod P for the distance it moves (the constants, in the
// reflected domain, hold those residues). The lanes are then folded into
// one, brought down to 64 and then 32 bits, and reduced modulo P with a
// precomputed reciprocal of P.
__attribute__((target("pclmul,sse4.1"))) static uint32_t FoldSixtyFours(uint32_t crc, const unsigned char* p,
                                                                          size_t count) {
  const __m128i fold512 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
  const __m128i fold128 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
  const __m128i fold64 = _mm_set_epi64x(0, 0x0163cd6124);
  const __m128i reciprocal = _mm_set_epi64x(0x01f7011641, 0x01db710641);
  const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);

  __m128i x1 = _mm_loadu_si128((const __m128i*)(p + 0x00));
  __m128i x2 = _mm_loadu_si128((const __m128i*)(p + 0x10));
  __m128i x3 = _mm_loadu_si128((const __m128i*)(p + 0x20));
  __m128i x4 = _mm_loadu_si128((const __m128i*)(p + 0x30));
  x1 = _mm_xor_si128(x1, _mm_cvtsi32_si128((int)crc));
  p += 64;
  count -= 64;
  while (count >= 64) {
    __m128i y1 = _mm_clmulepi64_si128(x1, fold512, 0x00);
    __m128i y2 = _mm_clmulepi64_si128(x2, fold512, 0x00);
    __m128i y3 = _mm_clmulepi64_si128(x3, fold512, 0x00);
    __m128i y4 = _mm_clmulepi64_si128(x4, fold512, 0x00);
    x1 = _mm_clmulepi64_si128(x1, fold512, 0x11);
    x2 = _mm_clmulepi64_si128(x2, fold512, 0x11);
    x3 = _mm_clmulepi64_si128(x3, fold512, 0x11);
    x4 = _mm_clmulepi64_si128(x4, fold512, 0x11);
    x1 = _mm_xor_si128(_mm_xor_si128(x1, y1), _mm_loadu_si128((const __m128i*)(p + 0x00)));
    x2 = _mm_xor_si128(_mm_xor_si128(x2, y2), _mm_loadu_si128((const __m128i*)(p + 0x10)));
    x3 = _mm_xor_si128(_mm_xor_si128(x3, y3), _mm_loadu_si128((const __m128i*)(p + 0x20)));
    x4 = _mm_xor_si128(_mm_xor_si128(x4, y4), _mm_loadu_si128((const __m128i*)(p + 0x30)));
    p += 64;
    count -= 64;
  }
  // Four lanes into one, then the remaining whole 16-byte pieces.
  __m128i lanes[3] = {x2, x3, x4};
  for (__m128i lane : lanes) {
    __m128i y = _mm_clmulepi64_si128(x1, fold128, 0x00);
    x1 = _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x1, fold128, 0x11), y), lane);
  }
  while (count >= 16) {
    __m128i y = _mm_clmulepi64_si128(x1, fold128, 0x00);
    x1 = _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x1, fold128, 0x11), y),
                       _mm_loadu_si128((const __m128i*)p));
    p += 16;
    count -= 16;
  }
  // 128 bits to 64, then to 32, and the reduction.
  __m128i y = _mm_clmulepi64_si128(x1, fold128, 0x10);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), y);
  y = _mm_srli_si128(x1, 4);
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), fold64, 0x00), y);
  y = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), reciprocal, 0x10);
  y = _mm_clmulepi64_si128(_mm_and_si128(y, low32), reciprocal, 0x00);
  x1 = _mm_xor_si128(x1, y);
  return (uint32_t)_mm_extract_epi32(x1, 1);
}

// Asked of the processor itself when the first long run comes: the
// compiler's own feature test would have the run-time ask at every start
// of every program, the ones that never compute a CRC among them.
static int CanFold(void) {
  static const int can = [] {
    unsigned a, b, c, d;
    return __get_cpuid(1, &a, &b, &c, &d) && (c & bit_PCLMUL) && (c & bit_SSE4_1);
  }();
  return can;
}

#endif

uint32_t UpdateCrc32(uint32_t crc, const unsigned char* bytes, size_t count) {
#ifdef CRC_CAN_FOLD
  if (count >= 64 && CanFold()) {
    size_t folded = count & ~(size_t)15;
    crc = FoldSixtyFours(crc, bytes, folded);
    bytes += folded;
    count -= folded;
  }
#endif
  return UpdateByTables(crc, bytes, count);
}
