// How the tarven command meets its user: usage when nothing is asked, help
// and version, and exit code 2 naming what it does not know.
#pragma once

#include <CLI/CLI.hpp>

// Parses argv into app and runs the subcommand it names; the result is the
// process's exit code: 0, the subcommand's own code, or 2 for a command
// line that is not understood (an unknown subcommand or option, a missing
// argument), with one message that names it.
int RunCommandLine(CLI::App& app, int argc, char** argv);
