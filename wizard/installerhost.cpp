// The engine's surroundings in the installer: the wizard's error box and
// overwrite prompt (which also asks for the next volume), the install log,
// the WM_USER post that moves the progress bar, and Ctrl+C.
#include "wizard/installerhost.h"

#include "ace/userbreak.h"
#include "core/installstate.h"
#include "platform/pm.h"
#include "system/installlog.h"
#include "wizard/errorbox.h"

static void PostProgress(void) { WinPostMsg(WizardWindow, WM_USER, MPVOID, MPVOID); }

const EngineHost InstallerHost = {ErrorBox, OverwritePrompt, OverwritePrompt, LogRecord, PostProgress, TakeInterrupt};
