// The error box: shows an installation error and stops the installation.
#include "wizard/errorbox.h"

#include <cstdarg>
#include <cstdio>

#include "core/installstate.h"
#include "platform/pm.h"
#include "wizard/boundedtext.h"

#define ErrorTextSize 1024
#define ErrorBoxStyle (MB_OK | MB_ERROR | MB_SYSTEMMODAL | MB_MOVEABLE)

int ErrorBox(const char* format, ...) {
  char text[ErrorTextSize];
  va_list arguments;
  va_start(arguments, format);
  int length = FormatBounded(text, sizeof text, format, arguments);
  va_end(arguments);
  // The stop is requested before the box goes up, so that the wizard and
  // the engine see it while the user reads the message.
  AbortReason = ReasonError;
  InstallState = StateAborted;
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, InstallSettings.InstallerTitle, 0, ErrorBoxStyle);
  return length;
}
