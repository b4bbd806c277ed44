// How much the process has written so far, to files, pipes and terminals
// alike: a sign of work that the window system does not see (a long member
// being extracted posts no message).
#pragma once

// Bytes handed to the host's write calls by all threads of the process;
// 0 when the host does not tell.
unsigned long long BytesWrittenByProcess(void);
