// The transcript: with TARVEN_TRANSCRIPT=FILE, one line is appended to FILE
// for each thing shown or done, whatever the display. The format is written
// out at the top of platform/display/transcript.cpp.
#pragma once

#include <string>

// Opens the transcript named by TARVEN_TRANSCRIPT, once; without the setting
// every write is dropped.
void TranscriptOpen(void);

// Appends one line (a newline is added) and flushes it. Callers escape the
// texts they put in with TranscriptEscape. Safe from any thread.
void TranscriptLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Ends the transcript: later lines are dropped, so that the exit line stays
// the last even while other threads still wind down.
void TranscriptEnd(void);

// The text with backslash, line feed and carriage return written as \\, \n
// and \r (and, when quoted is set, the double quote as \"), so that an event
// stays on one line.
std::string TranscriptEscape(const char* text, bool quoted = false);

// A window's text (in the window texts' code page) escaped so, in UTF-8.
std::string TranscriptText(const char* text, bool quoted = false);
