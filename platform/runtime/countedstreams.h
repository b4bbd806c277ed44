// Streams whose writes and closes pass through the fault plan.
#pragma once

#include <cstdio>

namespace emu {

// fopen on a host path, as a stream whose writes of buffered bytes and whose
// close each count as a call of the fault plan. nullptr with errno set.
FILE* OpenCountedStream(const char* hostPath, const char* mode);

// The descriptor under a stream, counted or not; -1 when there is none.
int StreamDescriptor(FILE* stream);

}  // namespace emu
