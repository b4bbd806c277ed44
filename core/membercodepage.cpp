// The two code pages and a member's name between them, apart from the rest
// of the installer's code-page handling: the engine needs only these, and
// not the reading of the settings behind them.
#include "core/installercodepage.h"
#include "platform/codepage.h"

unsigned InstallerTextCodePage = NoCodePage;
unsigned SystemTextCodePage = NoCodePage;

int MemberNameInSystemCodePage(char* name) {
  if (InstallerTextCodePage == NoCodePage || SystemTextCodePage == NoCodePage) return 1;
  return RecodeText(name, InstallerTextCodePage, SystemTextCodePage) == 0;
}
