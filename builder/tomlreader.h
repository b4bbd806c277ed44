// The TOML reader, for the one file that reads descriptions with it.
//
// The reader checks its own state with assertions, which on some malformed
// input (a ',' or '}' where an array expects a value, a ',' in a table's
// header) end the process in a build with assertions and, in one without
// them, become promises to the optimiser that do not hold. With the checks
// left out the reader goes on to its own error for that input, so they are
// left out here whatever the build.
#pragma once

#pragma push_macro("NDEBUG")
#undef NDEBUG
#define TOML_ASSERT(expr) static_cast<void>(0)
#include <toml++/toml.h>
#undef TOML_ASSERT
#pragma pop_macro("NDEBUG")
