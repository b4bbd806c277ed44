// Whether the terminal can show the text display at all.
#include <cstring>

#include "platform/display/tty.h"

const char* TtyTerminalFault(const char* term) {
  if (!term || !*term) return "TERM is not set, so the terminal's type is not known";
  // A dumb terminal writes line after line: it cannot place the cursor,
  // and the dialogs would never appear.
  if (std::strcmp(term, "dumb") == 0) return "TERM=dumb cannot place the cursor";
  return nullptr;
}
