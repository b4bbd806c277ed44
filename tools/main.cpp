// tarven: make installers, work with ACE archives, look after the emulated
// OS/2 system the installers run on.
#include "tools/commands.h"

int main(int argc, char** argv) {
  CLI::App app{"Tarven: self-extracting installers for OS/2", "tarven"};
  app.require_subcommand(1);
  AddSystemCommand(app);
  AddAceCommand(app);
  AddBuildCommand(app);
  AddInspectCommands(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  return 0;
}
