#include "tools/commands.h"

void AddAceCreateCommand(CLI::App&) {}
