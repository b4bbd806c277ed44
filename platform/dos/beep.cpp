#include "platform/dos.h"
#include "platform/hooks.h"

// OS/2 accepts tones from 0x25 to 0x7FFF Hz.
APIRET DosBeep(ULONG frequency, ULONG duration) {
  if (frequency < 0x25 || frequency > 0x7FFF) return ERROR_INVALID_PARAMETER;
  DisplayBeep(frequency, duration);
  return NO_ERROR;
}
