// The OS/2 single-byte code pages, byte by byte above 127 (below it each is
// ASCII).
#pragma once

#define CodePageTableCount 8

struct CodePageTable {
  unsigned number;
  unsigned short characters[128];  // the character of byte 128 + k; 0 where the page has none
  unsigned char capitals[128];     // the byte OS/2 files byte 128 + k under when case does not count
};

extern const CodePageTable CodePageTables[CodePageTableCount];
