#include "core/runoutcome.h"

#include "core/exitcodes.h"
#include "core/installstate.h"

int ClosingStepFailed;

int RunExitCode(void) {
  if (AbortReason == ReasonDamaged || AbortReason == ReasonInstallerDamaged) return ExitDamaged;
  switch (InstallState.load()) {
    case StateIdle: return ExitLeftBeforeCopying;
    case StateDone: return ClosingStepFailed ? ExitClosingStepFailed : ExitInstalled;
    default: return ExitStopped;
  }
}
