// How much a command says beside its errors and warnings: -q for nothing
// (no progress, no listing, no summary), -v for each package or member as
// it is done.
#pragma once

#include <CLI/CLI.hpp>

enum class Verbosity { Quiet, Normal, Verbose };
extern Verbosity ToolVerbosity;

// Adds -q,--quiet to command, and -v,--verbose where it has more to say.
void AddVerbosityOptions(CLI::App* command, bool verbose);
