// The installer's process entry, and the one place where its parts are
// joined: start-up (core) runs the wizard, the wizard runs the engine, and
// the engine speaks to the user through the wizard's error box and prompt.
// As the system's loader runs a program, the resources bound into the
// program are attached (with the pictures its maker bound to the file in
// place of the built-in ones) and the first command-line string is the
// program's own full file name.
#include "ace/enginehost.h"
#include "core/boundpictures.h"
#include "core/startup.h"
#include "platform/pm.h"
#include "platform/runtime.h"
#include "wizard/installerhost.h"
#include "wizard/resources.h"
#include "wizard/wizard.h"

int main(int argc, char** argv, char** envp) {
  FILE* self = RtOpen(RtProgramName(), "rb");
  WinSetProgramResources(ResourcesWithBoundPictures(&ProgramResources, self));
  if (self) fclose(self);
  WizardProcedure = WizardProc;
  SetEngineHost(&InstallerHost);
  static char* args[64];
  int n = argc < 63 ? argc : 63;
  args[0] = const_cast<char*>(RtProgramName());
  for (int i = 1; i < n; ++i) args[i] = argv[i];
  args[n] = nullptr;
  RtExit(ProgramMain(n, args, envp));
}
