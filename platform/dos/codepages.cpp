// The system's code page, as its settings give it.
#include "platform/codepage.h"
#include "platform/dos.h"
#include "platform/machine/systemstate.h"

APIRET DosQueryCp(ULONG size, ULONG* codePages, ULONG* count) {
  if (!codePages || !count) return ERROR_INVALID_PARAMETER;
  std::lock_guard<emu::StateMutex> hold(emu::StateLock());
  // The system being asked about is made when it is still to be made.
  emu::EnsureSystemLocked();
  unsigned codePage = emu::SystemCodePageLocked();
  *count = 0;
  if (codePage == NoCodePage) return NO_ERROR;
  if (size < sizeof(ULONG)) return ERROR_BUFFER_OVERFLOW;
  codePages[0] = codePage;
  *count = sizeof(ULONG);
  return NO_ERROR;
}
