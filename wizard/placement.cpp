// Placing windows relative to the wizard.
#include "core/installstate.h"
#include "platform/pm.h"
#include "wizard/dialogs.h"
#include "wizard/geometry.h"

#define NearWizardOffset 30
#define SplashTopGap 45

void PlaceNearWizard(HWND dialog) {
  SWP wizard{};
  WinQueryWindowPos(WizardWindow, &wizard);
  WinSetWindowPos(dialog, HWND_TOP, wizard.x + NearWizardOffset, wizard.y + NearWizardOffset, 0, 0,
                  SWP_MOVE | SWP_ZORDER);
}

void PlaceSplash(void) {
  // Moving the wizard behind the splash changes the wizard's position record
  // again; that change must not place the splash once more. The two keep
  // the wizard's place among the other windows (the splash behind the
  // wizard, then the wizard behind the splash): a move of the wizard while a
  // dialog of its own is open (the terminal resized) leaves the dialog over
  // both.
  static thread_local bool placing = false;
  HWND splash = SplashWindow;
  if (placing || splash == NULLHANDLE) return;
  placing = true;
  SWP wizard{};
  WinQueryWindowPos(WizardWindow, &wizard);
  LONG width = InstallSettings.SplashWidth;
  LONG height = InstallSettings.SplashHeight;
  LONG top = wizard.y + wizard.cy - SplashTopGap - height;
  WinSetWindowPos(splash, WizardWindow, SplashLeft(wizard.x, wizard.cx, width), top, width, height,
                  SWP_SIZE | SWP_MOVE | SWP_ZORDER);
  WinSetWindowPos(WizardWindow, splash, 0, 0, 0, 0, SWP_ZORDER);
  placing = false;
}
