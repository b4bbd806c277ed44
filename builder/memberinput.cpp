/*
 * Hands out one member's bytes in pieces, from memory or from an open host file, and keeps a
 * running CRC of what went out. The collected size bounds each read. Growth and a changed
 * modification time are looked for only in the call that returns 0, so a caller has to read on
 * until that 0 for them to be noticed.
 */
#include "builder/memberinput.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "ace/engine.h"

uint32_t UpdateArchiveCrc(uint32_t crc, const unsigned char* bytes, size_t count) {
  static std::once_flag tableBuilt;
  std::call_once(tableBuilt, BuildCrc32Table);
  return UpdateCrc32(crc, bytes, count);
}

MemberInput::MemberInput(const AceMember& member) : member_(member) {
  if (member.source.empty()) return;
  file_ = std::fopen(member.source.c_str(), "rb");
  if (!file_) Fail(std::string("cannot be read: ") + std::strerror(errno));
}

MemberInput::~MemberInput() {
  if (file_) std::fclose(file_);
}

void MemberInput::Fail(const std::string& why) const {
  throw std::runtime_error(member_.source.string() + ": " + why);
}

// Its bytes were read whole, but a file written meanwhile may have kept or
// regained its size: its time tells.
void MemberInput::CheckUnchanged() const {
  if (member_.modified == std::filesystem::file_time_type{}) return;
  std::error_code error;
  uintmax_t size = std::filesystem::file_size(member_.source, error);
  auto modified = std::filesystem::last_write_time(member_.source, error);
  if (error || size != member_.size || modified != member_.modified)
    Fail("changed while it was read (its size or modification time is not what it was); build again once it "
         "stays as it is");
}

size_t MemberInput::Read(unsigned char* buffer, size_t count) {
  const uint64_t size = MemberSize(member_);
  // With a size of 10 and 8 bytes done, a request for 4 becomes 2. Callers must ask for at least
  // one byte, since a count of 0 is taken for the end.
  if (count > size - done_) count = static_cast<size_t>(size - done_);
  if (count == 0) {
    if (file_ && std::fgetc(file_) != EOF) Fail("became longer while it was read");
    if (file_) CheckUnchanged();
    return 0;
  }
  if (!file_) {
    std::memcpy(buffer, member_.data.data() + done_, count);
  } else {
    size_t got = std::fread(buffer, 1, count, file_);
    if (std::ferror(file_)) Fail(std::string("cannot be read: ") + std::strerror(errno));
    // Read errors are ruled out above, so a short count means the file ended early.
    if (got < count) Fail("became shorter while it was read");
  }
  crc_ = UpdateArchiveCrc(crc_, buffer, count);
  done_ += count;
  return count;
}
