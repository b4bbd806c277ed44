// Streams whose writes and closes pass through the fault plan.
#pragma once

#include <cstdio>

namespace emu {

// The open(2) flags of a binary fopen mode ("rb", "w+b", "ab"...).
int OpenFlagsOfMode(const char* mode);

// fdopen of a descriptor opened with the mode's flags, as a stream whose
// writes of buffered bytes and whose close each count as a call of the
// fault plan. The stream owns the descriptor; nullptr with errno set, the
// descriptor closed.
FILE* CountedStreamOn(int fd, const char* mode);

// The descriptor under a stream, counted or not; -1 when there is none.
int StreamDescriptor(FILE* stream);

}  // namespace emu
