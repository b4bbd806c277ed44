// A member's contents read in pieces, from memory or from the host file
// they were collected from, with their CRC-32 as the archive keeps it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "builder/acewriter.h"

// The engine's own CRC-32 (its table is built once, by whichever thread
// asks first).
uint32_t UpdateArchiveCrc(uint32_t crc, const unsigned char* bytes, size_t count);

class MemberInput {
 public:
  explicit MemberInput(const AceMember& member);
  ~MemberInput();
  MemberInput(const MemberInput&) = delete;
  MemberInput& operator=(const MemberInput&) = delete;

  // Up to count bytes; 0 after the last. Throws std::runtime_error naming
  // the file when it cannot be read, or no longer has the size or the
  // modification time it was collected with.
  size_t Read(unsigned char* buffer, size_t count);
  // Of the bytes read so far, started at all ones and not inverted.
  uint32_t Crc() const { return crc_; }

 private:
  [[noreturn]] void Fail(const std::string& why) const;
  void CheckUnchanged() const;

  const AceMember& member_;
  std::FILE* file_ = nullptr;
  uint64_t done_ = 0;
  uint32_t crc_ = 0xFFFFFFFFu;
};
