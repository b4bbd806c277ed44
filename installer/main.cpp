// The installer's process entry, and the one place where its parts are
// joined: start-up (core) runs the wizard, the wizard runs the engine, and
// the engine speaks to the user through the wizard's error box and prompt.
// As the system's loader runs a program, the resources bound into the
// program are attached (with the pictures its maker bound to the file in
// place of the built-in ones) and the first command-line string is the
// program's own full file name.
#include <string>

#include "ace/enginehost.h"
#include "core/boundpictures.h"
#include "core/startup.h"
#include "core/uninstallerrecord.h"
#include "platform/pm.h"
#include "platform/runtime.h"
#include "wizard/installerhost.h"
#include "wizard/resources.h"
#include "wizard/uninstaller.h"
#include "wizard/wizard.h"

int main(int argc, char** argv, char** envp) {
  FILE* self = RtOpen(RtProgramName(), "rb");
  WinSetProgramResources(ResourcesWithBoundPictures(&ProgramResources, self));
  // The uninstaller is this program too, told apart by the record at the
  // end of its file; it alone takes a parameter, the product's name (a name
  // with blanks may also come as several).
  char uninstallerVersion[UninstallerVersionSize];
  int uninstaller = self && ReadUninstallerRecord(self, uninstallerVersion, sizeof uninstallerVersion);
  if (self) fclose(self);
  if (uninstaller) {
    std::string product;
    for (int i = 1; i < argc; ++i) product += (i > 1 ? " " : "") + std::string(argv[i]);
    RtExit(RunUninstaller(product.c_str()));
  }
  WizardProcedure = WizardProc;
  SetEngineHost(&InstallerHost);
  static char* args[64];
  int n = argc < 63 ? argc : 63;
  args[0] = const_cast<char*>(RtProgramName());
  for (int i = 1; i < n; ++i) args[i] = argv[i];
  args[n] = nullptr;
  RtExit(ProgramMain(n, args, envp));
}
