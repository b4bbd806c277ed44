// Writing ACE 1.0 archives as the installer reads them: a main header, then
// one file header and data area per member, in the order given.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct AceMember {
  std::string name;                  // relative path, components separated by '\'
  std::vector<unsigned char> data;   // empty for a directory
  bool directory = false;            // written with attribute bit 4 (0x10)
  uint32_t dosTime = 0;              // DOS date in the high half, time in the low half
  uint32_t attributes = 0;           // DOS attribute bits
};

struct AceOptions {
  bool store = false;     // every member stored (method 0)
  bool solid = true;      // members share one dictionary
  int level = 5;          // 1 (fastest) .. 9 (smallest)
  uint32_t dosTime = 0;   // the archive's creation time
  // Told the bytes of member data written so far, after every member.
  std::function<void(uint64_t)> progress;
};

// DOS attribute bit of a directory.
inline constexpr uint32_t AceDirectoryAttribute = 0x10;
// Longest member name the writer accepts.
inline constexpr size_t AceMaxNameLength = 511;

// The whole archive. Throws std::invalid_argument for a member the format
// or the installer's decoder cannot carry: a name that is empty or longer
// than AceMaxNameLength, a directory with data, 2 GiB of data or more.
std::vector<unsigned char> WriteAceArchive(const std::vector<AceMember>& members,
                                           const AceOptions& options);

// What a writer reports about each member it wrote, in member order.
struct AceMemberReport {
  uint32_t packedSize;
  uint8_t method;  // 0 stored, 1 compressed
};
std::vector<unsigned char> WriteAceArchive(const std::vector<AceMember>& members,
                                           const AceOptions& options,
                                           std::vector<AceMemberReport>* report);
