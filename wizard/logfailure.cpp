/*
 * Turns a failed install log into a single stopping error box, however many callers report it.
 */
#include "wizard/logfailure.h"

#include <atomic>

#include "core/failurereason.h"
#include "core/installstate.h"
#include "system/installlog.h"
#include "wizard/errorbox.h"

void ReportLogFailure(void) {
  static std::atomic<int> shown{0};
  // LogFailed is tested first, so a call made before the failure does not use up the one showing.
  if (!LogFailed || shown.exchange(1)) return;
  ErrorBox("The install log \"%s\" could not be written: %s! Removal of the installed files can no longer be "
           "trusted. Installation aborted!",
           LogPath, FailureReason(LogFailureError));
}
