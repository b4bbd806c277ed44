// A stand-in for the window system, for the display's own tests: the test
// sets the snapshot the display sees and reads back the input calls the
// display made.
#pragma once

#include <string>
#include <vector>

#include "platform/display/display.h"

struct FakeInput {
  std::string call;  // "press", "select", "cursor", "text", "close", "answer", "escape"
  HWND hwnd = 0;
  long value = 0;    // select: the line; cursor: the line; answer: the MBID
  long on = 0;       // select: 1 select, 0 deselect
  std::string text;  // text: the new text
};

// Replaces the snapshot and tells the display, then waits until it has
// redrawn from it.
void FakeShowWindows(const std::vector<PmWindowInfo>& windows);

// The input calls made since the last call; waits up to a few seconds for at
// least `atLeast` of them (0: no wait, but a short grace for stray calls).
std::vector<FakeInput> FakeTakeInputs(size_t atLeast);

// Building blocks for snapshots; positions and sizes in dialog units, as in
// templates, turned into pixels the way the window system does.
PmWindowInfo FakeFrame(HWND hwnd, ULONG id, const char* title, int x, int y, int cx, int cy, ULONG style);
PmWindowInfo FakeControl(const PmWindowInfo& frame, HWND hwnd, PmKind kind, ULONG id, const char* text, int x, int y,
                         int cx, int cy, const char* font = "9.WarpSans");
