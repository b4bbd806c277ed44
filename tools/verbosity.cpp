/*
 * Keeps one verbosity for the whole tool, set by flag callbacks during parsing; -v is offered only
 * on request and excludes -q.
 */
#include "tools/verbosity.h"

Verbosity ToolVerbosity = Verbosity::Normal;

void AddVerbosityOptions(CLI::App* command, bool verbose) {
  CLI::Option* quiet = command->add_flag_callback(
      "-q,--quiet", [] { ToolVerbosity = Verbosity::Quiet; }, "Say nothing but errors and warnings");
  if (verbose)
    command
        ->add_flag_callback(
            "-v,--verbose", [] { ToolVerbosity = Verbosity::Verbose; }, "Tell each package or member as it is done")
        ->excludes(quiet);
}
