// --codepage N of the commands that read or write archives of OS/2 names.
#pragma once

#include <CLI/CLI.hpp>

// Adds --codepage to command: the code page of the archive's names, one of
// the known OS/2 ones; *codePage keeps its value (850) when not given.
void AddCodePageOption(CLI::App* command, unsigned* codePage, const char* what);
