// The steps of a script for the script display (TARVEN_DISPLAY=script:FILE).
//
// One step a line; blank lines are skipped; a '#' at the start of a line or
// after a blank starts a comment. DLG is a dialog's template id, ID a
// control id, N a list line (0 is the first):
//   press DLG ID         press push button ID of dialog DLG
//   select DLG ID N...   select exactly these lines of list ID
//   cursor DLG ID N      move the cursor line of list ID to N
//   type DLG ID TEXT     replace the text of entry field ID (TEXT: the rest
//                        of the line, may be empty; cut at the field's limit)
//   close DLG            close dialog DLG (WM_CLOSE)
//   answer yes|no|ok|cancel [TEXT]
//                        answer the message box that is up (with TEXT: the
//                        one whose text contains TEXT)
//   answer-all yes|no    answer every message box that comes up, until the
//                        program rests with none: a question with the given
//                        answer, any other box with OK (for runs whose
//                        boxes cannot be foreseen, such as under faults)
// A '!' after the verb (press! 256 258) acts as soon as the window is there,
// without waiting for every window thread to come to rest.
#pragma once

#include <string>
#include <vector>

#include "platform/os2types.h"

enum ScriptVerb { VerbPress, VerbSelect, VerbCursor, VerbType, VerbClose, VerbAnswer, VerbAnswerAll };

struct ScriptStep {
  int line = 0;              // line number in the file, from 1
  std::string source;        // the step as written, without its comment
  ScriptVerb verb = VerbPress;
  bool immediate = false;    // the '!' form
  ULONG dialog = 0;
  ULONG id = 0;
  std::vector<LONG> lines;   // select, cursor
  std::string text;          // type: the new text; answer: the text to match
  ULONG answer = 0;          // answer: MBID_*
};

// Parses a whole script. On a faulty line: 0, with *error naming the line.
int ParseScript(const std::string& content, std::vector<ScriptStep>* steps, std::string* error);
