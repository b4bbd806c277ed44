// The plain information box of start-up, the wizard and the worker.
#include <cstdarg>
#include <cstring>

#include "core/installstate.h"
#include "core/startup.h"
#include "platform/pm.h"

int ShowInfoBox(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // Before the settings are read the caption is null: the box has no
  // caption of the program's own.
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, InstallSettings.InstallerTitle, 0,
                MB_OK | MB_INFORMATION | MB_MOVEABLE);
  return (int)strlen(text);
}
