// Stepping forward in a reading stream. fseek costs a system call each
// time, even to a place inside what the stream has read ahead: the C
// library tells the system the file position again on every seek. A reader
// that skips many short stretches (the data of an archive's members while
// only their headers are listed) steps inside the buffer instead.
#include <cstdio>

#include "platform/runtime.h"

namespace {

// The bytes the stream holds read ahead and not yet taken, or 0 where that
// cannot be told (a stream with writes pending, or another C library).
long BytesReadAhead(FILE* file) {
#if defined(__GLIBC__)
  if (file->_IO_write_ptr > file->_IO_write_base || !file->_IO_read_ptr) return 0;
  return file->_IO_read_end - file->_IO_read_ptr;
#else
  (void)file;
  return 0;
#endif
}

void TakeReadAhead(FILE* file, long count) {
#if defined(__GLIBC__)
  file->_IO_read_ptr += count;
#else
  (void)file;
  (void)count;
#endif
}

}  // namespace

int RtSkipAhead(FILE* file, long count) {
  flockfile(file);
  int result = 0;
  if (count > 0 && count <= BytesReadAhead(file)) TakeReadAhead(file, count);
  else result = fseek(file, count, SEEK_CUR);
  funlockfile(file);
  return result;
}
