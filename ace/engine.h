// The extraction engine's entry points.
#pragma once

#include <cstddef>
#include <cstdint>

extern int EngineError;

// Extracts the archive that the archive window shows; mode 2 extracts every
// member with its stored path below the current directory.
void ExtractArchive(const char* name, int mode);
void ResetEngine(void);

void BuildCrc32Table(void);
uint32_t UpdateCrc32(uint32_t crc, const unsigned char* bytes, size_t count);
