#include "tools/commands.h"

void AddBuildCommand(CLI::App&) {}
