/*
 * Tries for the system's lock without waiting, and tries again only when the user presses Retry,
 * so the loop runs at the user's pace.
 */
#include "wizard/lockbox.h"

#include "core/installstate.h"
#include "platform/dos.h"
#include "platform/pm.h"
#include "system/systemlock.h"

#define LockBoxStyle (MB_RETRYCANCEL | MB_ERROR | MB_SYSTEMMODAL | MB_MOVEABLE)
#define ErrorStyle (MB_OK | MB_ERROR | MB_SYSTEMMODAL | MB_MOVEABLE)

static ULONG Tell(const char* text, const char* caption, ULONG style) {
  return WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, caption, 0, style);
}

int TakeLockForInstall(void) { return TakeLockAsking(InstallSettings.InstallerTitle); }

int TakeLockAsking(const char* caption) {
  for (;;) {
    int taken = TakeSystemLock(SEM_IMMEDIATE_RETURN);
    if (taken == LockTaken) return 1;
    if (taken == LockFailed) {
      Tell("The installation cannot begin: the system's lock cannot be taken!", caption, ErrorStyle);
      return 0;
    }
    // Any answer but Retry counts as Cancel, even the error a box that cannot be shown returns, so
    // the loop cannot spin unseen.
    if (Tell("Another installation is running on this system. Press Retry when it has finished, or Cancel.",
             caption, LockBoxStyle) != MBID_RETRY)
      return 0;
  }
}
