// The subcommands of the tarven command; each adds itself to the app.
#pragma once

#include <CLI/CLI.hpp>

#include <memory>
#include <string>

void AddSystemCommand(CLI::App& app);
// `tarven system open`, added to the system subcommand, which owns --system.
void AddOpenCommand(CLI::App& system, const std::shared_ptr<std::string>& systemDir);
void AddAceCommand(CLI::App& app);
void AddBuildCommand(CLI::App& app);
// `tarven inspect` and `tarven unpack`: looking inside an installer file.
void AddInspectCommands(CLI::App& app);

// `tarven ace a`, added to the ace subcommand by the ace command itself.
void AddAceCreateCommand(CLI::App& ace);
