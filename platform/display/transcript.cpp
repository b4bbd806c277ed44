// The transcript of a run (TARVEN_TRANSCRIPT=FILE), one event a line:
//
//   display script                  the display that was opened
//   dialog-open 256                 a dialog made from template 256 is shown
//   dialog-close 256 2              it ended with WinDismissDlg result 2
//   title 256 Install               a dialog's title set (WinSetWindowText on the frame)
//   text 256 263 Copying Files...   a control's text set (dialog template, control id, text)
//   icon 256 261                    a dialog's icon set (WM_SETICON) to pointer 261 (0: none)
//   enable 256 260 0                a control (id 0: the dialog) disabled (0) or enabled (1);
//                                   written only when the state changes
//   item 300 301 Base files         a list line inserted
//   select 300 301 0 1              a list line selected (1) or deselected (0) by the program
//                                   (line -1 with 0: every line deselected)
//   arm 256 265 120                 a slider's arm moved to 120 pixels (only when it moved)
//   msgbox-open 0x5034 "Title" "Question?"     a message box is shown (style, caption, text)
//   msgbox 0x5034 "Question?" -> 6             it was answered with MBID 6
//   input press 256 260             a display's input was accepted (press DLG ID,
//                                   select DLG ID N 0|1 (N -1: all lines off), cursor DLG ID N,
//                                   type DLG ID TEXT, close DLG, answer MBID, focus DLG ID)
//   step 7 press 256 260            the script's line 7 is carried out (written before its input)
//   script-failed 7 WHY             the script's line 7 could not be done (then: exit 4)
//   beep 100 200                    a beep of 100 Hz for 200 ms
//   exit 0                          the process ends with code 0 (always the last line)
//
// Texts at the end of a line stand as they are; quoted texts have \" for a
// double quote. In both, a backslash is written \\, a line feed \n and a
// carriage return \r, so that every event is one line. Each line is flushed
// as it is written, so a reader sees it even when the process is killed.
#include "platform/display/transcript.h"

#include "platform/display/textcodepage.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

std::mutex TranscriptLock;
FILE* TranscriptFile = nullptr;
bool TranscriptTried = false;

}  // namespace

void TranscriptOpen(void) {
  std::lock_guard<std::mutex> hold(TranscriptLock);
  if (TranscriptTried) return;
  TranscriptTried = true;
  const char* name = std::getenv("TARVEN_TRANSCRIPT");
  if (!name || !*name) return;
  TranscriptFile = std::fopen(name, "a");
  if (!TranscriptFile) std::fprintf(stderr, "tarven: cannot open the transcript %s\n", name);
}

void TranscriptLine(const char* format, ...) {
  std::lock_guard<std::mutex> hold(TranscriptLock);
  if (!TranscriptFile) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(TranscriptFile, format, args);
  va_end(args);
  std::fputc('\n', TranscriptFile);
  std::fflush(TranscriptFile);
}

void TranscriptEnd(void) {
  std::lock_guard<std::mutex> hold(TranscriptLock);
  TranscriptTried = true;
  if (TranscriptFile) std::fclose(TranscriptFile);
  TranscriptFile = nullptr;
}

std::string TranscriptEscape(const char* text, bool quoted) {
  std::string out;
  for (const char* p = text ? text : ""; *p; ++p) {
    switch (*p) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '"':
        out += quoted ? "\\\"" : "\"";
        break;
      default: out += *p;
    }
  }
  return out;
}

std::string TranscriptText(const char* text, bool quoted) {
  return TranscriptEscape(WindowTextToUtf8(text ? text : "").c_str(), quoted);
}
