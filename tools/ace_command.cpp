#include "tools/commands.h"

void AddAceCommand(CLI::App&) {}
