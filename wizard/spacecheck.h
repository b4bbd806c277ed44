// Whether the selected packages fit the destination's drive, asked when the
// user starts the copying.
#pragma once

#include <cstddef>
#include <cstdint>

// The bytes the selected packages take on a drive whose allocation unit is
// unit bytes: every member's unpacked size rounded up to whole units. Files
// being replaced count as still there, since their kept copies stay until
// the run ends. -1 when an archive could not be listed (its damage is told
// by the check of the installer file).
int64_t SelectedPackagesNeed(uint64_t unit);

// bytes as a person reads them at a glance ("512 bytes", "12 KB", "1.5 MB"),
// rounded up or down.
void FormatByteSize(char* text, size_t size, int64_t bytes, int roundUp);

// "Drive D: has 256 KB free; the selected packages need 1.0 MB." into text.
void FormatSpaceShortfall(char* text, size_t size, char drive, int64_t free, int64_t need);

// 1 when the selection fits the drive InstallPath names (or the drive
// cannot be told) and its names fit below InstallPath; 0 after the box that
// says it does not.
int SelectionFitsDestination(void);
