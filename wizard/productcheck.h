// What the system holds of the product already, looked at when the user
// starts the copying: what a killed run left is settled first, so that the
// copying finds the earlier installation as it was.
#pragma once

#include "platform/os2types.h"

// 1 when the copying may begin.
int ReadyToCopy(HWND wizard);
