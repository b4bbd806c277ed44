// Writes small ACE 1.0 archives of stored members for the installers the
// end-to-end tests make. Unlike the builder's writer it can mark a member
// with any flag (an encrypted member the installer must refuse).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct StoredMember {
  std::string name;            // stored path, backslashes between levels
  std::string data;            // the member's bytes (none for a directory)
  bool directory = false;
  uint16_t extraFlags = 0;     // e.g. 0x4000, encrypted
};

std::string StoredAceArchive(const std::vector<StoredMember>& members);
