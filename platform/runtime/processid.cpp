/*
 * Gives the process id from getpid, converted to unsigned long.
 */
#include <unistd.h>

#include "platform/runtime.h"

unsigned long RtProcessId(void) { return static_cast<unsigned long>(getpid()); }
