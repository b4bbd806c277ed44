// The error box: shows an installation error and stops the installation.
#include "wizard/errorbox.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "ace/messages.h"
#include "core/installstate.h"
#include "platform/pm.h"
#include "wizard/boundedtext.h"

#define ErrorTextSize 1024
#define ErrorBoxStyle (MB_OK | MB_ERROR | MB_SYSTEMMODAL | MB_MOVEABLE)

static void ShowStopBox(int reason, const char* text) {
  // The stop is requested before the box goes up, so that the wizard and
  // the engine see it while the user reads the message.
  AbortReason = reason;
  InstallState = StateAborted;
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, InstallSettings.InstallerTitle, 0, ErrorBoxStyle);
}

static int StopWithBox(int reason, const char* format, va_list arguments) {
  char text[ErrorTextSize];
  int length = FormatBounded(text, sizeof text, format, arguments);
  ShowStopBox(reason, text);
  return length;
}

int ErrorBox(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int length = StopWithBox(ReasonError, format, arguments);
  va_end(arguments);
  return length;
}

int StopBox(int reason, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int length = StopWithBox(reason, format, arguments);
  va_end(arguments);
  return length;
}

// The engine's messages that tell of an archive that is not as it was
// made: what it read is damaged, not the disk it writes to. The engine
// passes its fixed texts through "%s", the others as their format.
static int TellsOfDamage(const char* format, const char* text) {
  if (format == InvalidArchiveText || format == CrcErrorText) return 1;
  const char* const damage[] = {ReadErrorText, PasswordedText, UnknownMethodText};
  for (const char* known : damage)
    if (strcmp(text, known) == 0) return 1;
  return 0;
}

int EngineErrorBox(const char* format, ...) {
  char text[ErrorTextSize];
  va_list arguments;
  va_start(arguments, format);
  int length = FormatBounded(text, sizeof text, format, arguments);
  va_end(arguments);
  ShowStopBox(TellsOfDamage(format, text) ? ReasonDamaged : ReasonError, text);
  return length;
}
