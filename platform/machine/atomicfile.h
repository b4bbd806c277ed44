// Replacing a file of the emulated system so that readers see either the old
// or the new contents, never a half-written file.
#pragma once

#include <string>

namespace emu {

// Writes text to a temporary file beside path, flushes it to the disk and
// renames it over path. 1 on success; on failure path is unchanged.
int WriteFileAtomically(const std::string& path, const std::string& text);

}  // namespace emu
