/*
 * Computes the archive checksum byte by byte through a 256-entry table built at compile time;
 * passing a result back in as crc continues it over the next piece.
 */
#include "builder/acecrc.h"

#include <array>

namespace {

constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t a = i;
    for (int bit = 0; bit < 8; ++bit) a = (a & 1) ? (a >> 1) ^ 0xEDB88320u : a >> 1;
    table[i] = a;
  }
  return table;
}

constexpr std::array<uint32_t, 256> CrcTable = MakeCrcTable();

}  // namespace

uint32_t AceCrc32(uint32_t crc, const unsigned char* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) crc = (crc >> 8) ^ CrcTable[(crc ^ bytes[i]) & 0xFF];
  return crc;
}
