// CRC-32 of the archive format: reflected polynomial 0xEDB88320, register
// preset to all ones by the caller and never inverted at the end.
#include "ace/engine.h"

uint32_t Crc32Table[256];

void BuildCrc32Table(void) {
  for (uint32_t i = 0; i < 256; i++) {
    uint32_t a = i;
    for (int bit = 0; bit < 8; bit++)
      a = (a & 1) ? (a >> 1) ^ 0xEDB88320u : a >> 1;
    Crc32Table[i] = a;
  }
}

uint32_t UpdateCrc32(uint32_t crc, const unsigned char* bytes, size_t count) {
  for (size_t i = 0; i < count; i++)
    crc = (crc >> 8) ^ Crc32Table[(crc ^ bytes[i]) & 0xFF];
  return crc;
}
