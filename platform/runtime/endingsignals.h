// Ctrl+C, a kill and a hang-up end the program as the signal itself ends
// it, so that whoever started it sees how it ended (a shell's 130 for
// Ctrl+C), after a last step of the program's own: the terminal given back,
// a half-written file removed.
#pragma once

// Runs last (it must be safe in a signal handler) and then ends the program
// by the signal, for each of signals that is at its default when this is
// called; one ignored from the start (a command run in the background)
// stays ignored. Each call adds its step; the steps run last added first.
void RtEndOnSignals(const int* signals, int count, void (*last)(void));
