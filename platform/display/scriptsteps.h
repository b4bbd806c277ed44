// The steps of a script for the script display (TARVEN_DISPLAY=script:FILE).
//
// One step a line; blank lines are skipped; a '#' at the start of a line or
// after a blank starts a comment (not inside a quoted TEXT). DLG is a
// dialog's template id, ID a control id, N a list line (0 is the first):
//   press DLG ID         press push button ID of dialog DLG
//   select DLG ID N...   select exactly these lines of list ID (no N: none)
//   cursor DLG ID N      move the cursor line of list ID to N
//   type DLG ID TEXT     replace the text of entry field ID (TEXT: the rest
//                        of the line, may be empty; cut at the field's limit)
//   type DLG ID "TEXT"   the same with the text in double quotes, for texts
//                        with blanks at the end, a '#' or line breaks: \\ is
//                        a backslash, \" a double quote, \n and \r line breaks
//   close DLG            close dialog DLG (WM_CLOSE)
//   answer yes|no|ok|cancel [TEXT]
//                        answer the message box that is up (with TEXT: the
//                        one whose text contains TEXT)
//   answer-all yes|no    answer every message box that comes up, until the
//                        program rests with none: a question with the given
//                        answer, any other box with OK (for runs whose
//                        boxes cannot be foreseen, such as under faults)
//   overwrite all|none|ask
//                        from here on answer every overwrite prompt (dialog
//                        269) that comes up while a step waits for a window
//                        of its own: all presses All, none presses No, ask
//                        (the default) leaves the prompts to the steps
// A '!' after the verb (press! 256 258) acts as soon as the window is there,
// without waiting for every window thread to come to rest.
#pragma once

#include <string>
#include <vector>

#include "platform/os2types.h"

enum ScriptVerb { VerbPress, VerbSelect, VerbCursor, VerbType, VerbClose, VerbAnswer, VerbAnswerAll,
                 VerbOverwrite };

// The installer's overwrite prompt, which the overwrite step answers.
enum ScriptPrompt : ULONG {
  PromptDialog = 269,
  PromptYes = 265,
  PromptNo = 266,
  PromptCancel = 267,
  PromptAll = 268,
};

// What the overwrite step asks for.
enum ScriptOverwrite { OverwriteAsk, OverwriteAll, OverwriteNone };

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
  ScriptOverwrite overwrite = OverwriteAsk;  // overwrite
};

// Parses a whole script. On a faulty line: 0, with *error naming the line.
int ParseScript(const std::string& content, std::vector<ScriptStep>* steps, std::string* error);

// TEXT for a type step such that ParseScript reads back exactly text: as it
// stands where it can, else in double quotes.
std::string ScriptText(const std::string& text);
