// The error box for an install log that could not be written.
#pragma once

// Shows, once per run, that the install log could not be written and why,
// through ErrorBox (which stops the installation). Does nothing while the
// log has not failed.
void ReportLogFailure(void);
