// The manual page tarven(1), made from the commands, options and texts that
// tarven's help shows, so that the two cannot part.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

// The page in roff, for app with every subcommand added.
std::string ManualPage(const CLI::App& app);

// A command not listed in the help that prints what text makes of app
// (`tarven manual`, `tarven completion`: the build writes the page and the
// completion for make install this way).
void AddTextCommand(CLI::App& app, const char* name, const char* description,
                    std::string (*text)(const CLI::App& app));
