// Start-up and shut-down: PM for the main thread, the program's own file,
// the settings, the wizard, and the exit codes of a failed start.
#include "core/installercodepage.h"
#include "core/payload.h"
#include "core/exitcodes.h"
#include "core/installstate.h"
#include "core/packagemarks.h"
#include "core/runoutcome.h"
#include "core/startup.h"
#include "platform/display/textcodepage.h"
#include "platform/dos.h"
#include "platform/pm.h"
#include "platform/runtime.h"

HAB MainAnchor;
HMQ MainQueue;
PFNWP WizardProcedure;

namespace {

constexpr ULONG WizardDialog = 256;

}  // namespace

int ProgramMain(int argc, char** argv, char**) {
  MainAnchor = WinInitialize(0);
  MainQueue = WinCreateMsgQueue(MainAnchor, 0);
  SelfFile = argc > 0 && argv[0] ? RtOpen(argv[0], "rb") : nullptr;
  if (!SelfFile) {
    ShowInfoBox("Could not open SFX archive for reading!");
    RtExit(ExitNoFile);
  }
  // The payload is searched and the archives are read in small pieces; a
  // wide stream buffer makes them few system calls.
  static char selfBuffer[1 << 16];
  setvbuf(SelfFile, selfBuffer, _IOFBF, sizeof selfBuffer);
  if (!LoadSettings()) {
    ShowInfoBox("Could not load all required variables!");
    RtExit(ExitIncompleteSettings);
  }
  LoadPackageMarks();
  SetWindowTextCodePage(TakeTextsIntoSystemCodePage());
  snprintf(InstallPath, sizeof InstallPath, "%s", InstallSettings.DefaultInstallPath);
  if (WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, WizardProcedure, 0, WizardDialog, nullptr) == DID_ERROR)
    DosBeep(100, 200);
  WinDestroyMsgQueue(MainQueue);
  WinTerminate(MainAnchor);
  return RunExitCode();
}
