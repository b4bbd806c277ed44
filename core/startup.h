// Start-up and shut-down of the installer.
#pragma once

#include "platform/os2types.h"

// The plain information box (style 0x4030), captioned InstallerTitle; the
// text is cut to 255 characters. Returns the length of the text shown.
int ShowInfoBox(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The program's main function; argv[0] is the program's own full file name.
// Its exit code is one of core/exitcodes.h: after the wizard, the run's
// outcome (RunExitCode); before it, ExitNoFile when the program's file
// cannot be opened, ExitNoSettings when it holds no settings marker,
// ExitIncompleteSettings when its settings record is not complete or its
// DefaultInstallPath does not fit InstallPath.
int ProgramMain(int argc, char** argv, char** envp);
// The dialog procedure of the wizard (dialog 256) that ProgramMain runs; the
// installer's entry sets it.
extern PFNWP WizardProcedure;

// The main thread's anchor block and message queue.
extern HAB MainAnchor;
extern HMQ MainQueue;
