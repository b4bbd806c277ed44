// Completion of tarven's command lines in bash, made from the same commands
// and options as the help, so that a new option completes as soon as it is
// added.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

// The bash script that completes tarven's commands and options (files
// where neither fits).
std::string BashCompletion(const CLI::App& app);
