// Writing a file of the emulated system so that readers see either the old
// or the new contents, never a half-written file.
#pragma once

#include <string>

namespace emu {

// Writes text to a temporary file beside path, flushes it to the disk and
// renames it over path. 1 on success; on failure path is unchanged.
int WriteFileAtomically(const std::string& path, const std::string& text);

// The same for a name in an opened directory (a descriptor, O_PATH will do).
int WriteFileAtomicallyIn(int dir, const std::string& name, const std::string& text);

// The same for a path that does not exist yet, without the flush to the
// disk: a stopped process never leaves the name half-written, but after a
// crash of the whole machine the file may be there and empty. For the files
// of a fresh system, whose making can simply be repeated; a file that is
// replaced keeps its old contents safe only with WriteFileAtomically.
int WriteNewFileAtomically(const std::string& path, const std::string& text);

}  // namespace emu
