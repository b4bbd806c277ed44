// The CRC-32 of ACE archives: reflected polynomial 0xEDB88320, register
// preset to all ones by the caller and never inverted at the end.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr uint32_t AceCrcPreset = 0xFFFFFFFFu;

uint32_t AceCrc32(uint32_t crc, const unsigned char* bytes, size_t count);
