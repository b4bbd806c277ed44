// A progress line on standard error while a long task runs: bytes done of
// the total, the rate and the time left. Drawn only when standard error is
// a terminal, and only once the task has run for half a second; silent
// otherwise, and with -q.
#pragma once

#include <cstdint>

void ProgressStart(const char* what, uint64_t total);
// For a task that learns its total only once it runs.
void ProgressSetTotal(uint64_t total);
// Redraws the line at most ten times a second.
void ProgressUpdate(uint64_t done);
// Takes the line away, so that other output starts on a clean line; the
// next update draws it again.
void ProgressClear(void);
void ProgressEnd(void);
