#include "tools/commands.h"

void AddSystemCommand(CLI::App&) {}
