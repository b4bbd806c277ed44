// CRC-32 of the archive format: reflected polynomial 0xEDB88320, register
// preset to all ones by the caller and never inverted at the end.
//
// Every byte the engine produces goes through here, so eight bytes are
// taken per step: CrcSlices[k][b] is the register change of byte b followed
// by k zero bytes, and the eight lookups of a step are independent of each
// other instead of each waiting for the one before.
#include "ace/engine.h"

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

uint32_t UpdateCrc32(uint32_t crc, const unsigned char* bytes, size_t count) {
  size_t i = 0;
  for (; i + 8 <= count; i += 8) crc = UpdateEightBytes(crc, bytes + i);
  for (; i < count; i++)
    crc = (crc >> 8) ^ Crc32Table[(crc ^ bytes[i]) & 0xFF];
  return crc;
}
