// A file written under a temporary name (NAME.partial, renamed to NAME
// once whole) is removed when the program is ended by Ctrl+C, a hang-up or
// a kill, so that no half file is left behind. A kill -9 cannot be caught
// and leaves it; the next write of the same file replaces it.
#pragma once

// Removes path should one of those signals end the program, until
// ForgetPartialFile. A path that does not fit the handler's buffer is not
// watched.
void RemovePartialOnSignal(const char* path);
void ForgetPartialFile(void);
