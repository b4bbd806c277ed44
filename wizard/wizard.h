// The installation wizard: dialog 256, its worker and the secondary dialogs.
#pragma once

#include "platform/os2types.h"

// Dialog procedure of the wizard (dialog 256), run modally by start-up.
MRESULT WizardProc(HWND window, ULONG message, MPARAM mp1, MPARAM mp2);
