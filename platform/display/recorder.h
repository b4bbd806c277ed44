// The recording of a run (TARVEN_RECORD=FILE): what a person does in any
// display, written as the steps of a script (grammar: scriptsteps.h) that
// the script display carries out again, so that an installation made once by
// hand can be repeated unattended.
//
// Every input that reaches its window becomes a step; focus changes do not.
// Steps that only lead up to a later one collapse into it: the characters
// typed into a field into one type step of the final text, the moves of a
// list's cursor into one cursor step, the clicks on a list's lines into one
// select step of the lines then selected (with a cursor step when the
// cursor stands elsewhere). Input given while the program was busy (Cancel
// while files are copied) is written in the '!' form. When the answers to
// the overwrite prompt all replace the file (Yes or All) or all keep it
// (No), they become one "overwrite all" or "overwrite none" at the top, so
// that the script also runs where more or fewer files exist; other answers
// stay as they were pressed.
//
// FILE is written anew after every step, so it is complete whenever the
// process ends (a run without any step leaves it alone).
#pragma once

#include <string>
#include <vector>

#include "platform/pm/state.h"

// One input as its window's thread carried it out.
struct RecordedInput {
  PmInputKind kind = InputPress;
  ULONG dialog = 0;            // template id of the window's dialog
  ULONG id = 0;                // control id
  std::vector<LONG> selected;  // select: the lines selected afterwards, in order
  LONG cursor = -1;            // select, cursor: the cursor line afterwards
  std::string text;            // type: the field's new text; answer: the box's text
  ULONG mbid = 0;              // answer
  bool busy = false;           // another thread was at work when it came
};

// Starts the recording named by TARVEN_RECORD, once; display names the
// display the run uses. Without the setting nothing is recorded.
void RecordOpen(const char* display);

// Adds the step for an input and writes the file. Safe from any thread; takes
// no lock of the window system.
void RecordInput(const RecordedInput& input);
