// Workplace Shell: desktop objects.
#pragma once

#include "platform/os2types.h"

#define CO_FAILIFEXISTS 0
#define CO_REPLACEIFEXISTS 1
#define CO_UPDATEIFEXISTS 2

HOBJECT WinCreateObject(PCSZ className, PCSZ title, PCSZ setup, PCSZ location, ULONG flags);
