// What the screen shows, in words, for messages about a step that cannot be
// done: which windows are open, with their ids and texts, and which of them
// waits for input.
#pragma once

#include <string>
#include <vector>

#include "platform/display/display.h"

// Every open dialog and message box of a snapshot, bottom first, e.g.
//   dialog 256 "Sample Installer" ("Press Next to begin the installation..."),
//   dialog 271, message box "Do you wish to make WPS items on your desktop?"
// A dialog is named by its id and title, followed by its static texts; "" when
// nothing is open.
std::string PmDescribeScreen(const std::vector<PmWindowInfo>& windows);

// The index of the window that waits for a person's input: the top-most
// message box, else the top-most enabled dialog with an enabled push button,
// list or entry field. A window that takes no input (the splash) is never
// it. -1 when none waits.
int PmWaitingWindow(const std::vector<PmWindowInfo>& windows);
