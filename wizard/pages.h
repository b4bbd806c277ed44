// The wizard's pages and what entering each one does.
#pragma once

#include "platform/os2types.h"

enum { PageWelcome = 0, PageReady = 1, PageCopying = 2, PageCopied = 3, PageComplete = 4, PageClose = 5 };

extern int WizardPage;

void EnterPage(HWND wizard, int page);
// Closes the splash, then ends the wizard's modal loop.
void EndWizard(HWND wizard);
