// The uninstaller's progress: the wizard's window (dialog 256) with its
// status line and progress bar, while the removal runs on a thread of its
// own. Its buttons stay disabled: a removal is not stopped halfway.
#pragma once

#include <string>

// Runs removal on the thread while the window, captioned caption, is up;
// steps is how many ProgressStep calls make the bar full. removal's result.
int RunShowingProgress(const std::string& caption, int steps, int (*removal)(void));

// Shows line on the status line and moves the bar one step on; called by
// the removal for every action it reports.
void ProgressStep(const char* line);
