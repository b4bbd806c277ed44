// The bytes of a description, looked at before the TOML reader sees them:
// it is to be UTF-8 without control characters other than tab and line
// ends, and with no character beyond ASCII outside its texts and comments
// (where TOML has none, and where the reader is not safe from them).
#pragma once

#include <filesystem>
#include <string>

// Throws ProjectError "FILE:LINE:COLUMN: what" for the first such fault;
// columns count characters from 1.
void CheckDescriptionText(const std::string& bytes, const std::string& file);

// The description's bytes; throws ProjectError "FILE: cannot be read: WHY".
std::string ReadDescription(const std::filesystem::path& file);
