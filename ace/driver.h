// The extraction driver's state that the other parts of the engine read.
#pragma once

#include <cstddef>

#define ArchiveNameSize 512
#define OutputBufferSize 2048
#define BitBufferSize 4096

extern char ArchiveName[ArchiveNameSize];
extern unsigned char* OutputBuffer;   // OutputBufferSize bytes, from the set-up
extern int FirstMember;                // the next member is the archive's first

// Where the engine obtains its buffers, zeroed as calloc gives them (fresh
// pages from the system cost no clearing); the tests replace it to make
// allocations fail.
extern void* (*EngineAllocate)(size_t count, size_t size);

// Acts on an interrupt that arrived since the last look: EngineError 255 and
// "User break". 1 when there was one.
int CheckUserBreak(void);
