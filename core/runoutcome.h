// How the run ended, as the exit code of the installer.
#pragma once

// Set when CONFIG.SYS could not be changed or a desktop object could not be
// made after the files were installed.
extern int ClosingStepFailed;

// The exit code for the run as it stands when the wizard has ended: from
// InstallState, AbortReason and ClosingStepFailed.
int RunExitCode(void);
