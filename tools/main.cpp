// tarven: make installers, work with ACE archives, look after the emulated
// OS/2 system the installers run on.
#include "tools/commandline.h"
#include "tools/commands.h"
#include "tools/completion.h"
#include "tools/manual.h"
#include "tools/reference.h"

int main(int argc, char** argv) {
  CLI::App app{"Tarven: self-extracting installers for OS/2", "tarven"};
  app.set_version_flag("--version", "tarven " TARVEN_VERSION);
  app.require_subcommand(1);
  AddSystemCommand(app);
  AddAceCommand(app);
  AddBuildCommand(app);
  AddInspectCommands(app);
  AddTextCommand(app, "manual", "Print the manual page tarven(1)", ManualPage);
  AddTextCommand(app, "completion", "Print the bash completion script", BashCompletion);
  app.footer(ReferenceHelp("Environment", ToolEnvironment) + "\n" +
             ReferenceHelp("Environment of the installers", InstallerEnvironment));
  return RunCommandLine(app, argc, argv);
}
