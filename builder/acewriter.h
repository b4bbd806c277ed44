// Writing ACE 1.0 archives as the installer reads them: a main header, then
// one file header and data area per member, in the order given.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

struct AceMember {
  std::string name;                  // relative path, components separated by '\'
  std::vector<unsigned char> data;   // the contents, unless they come from source; empty for a directory
  bool directory = false;            // written with attribute bit 4 (0x10)
  uint32_t dosTime = 0;              // DOS date in the high half, time in the low half
  uint32_t attributes = 0;           // DOS attribute bits
  std::filesystem::path source{};    // when set, a host file of size bytes read only while it is written
  uint64_t size = 0;
  // The source's modification time when it was collected: a file whose
  // size or time differs once it was read changed meanwhile.
  std::filesystem::file_time_type modified{};
};

inline uint64_t MemberSize(const AceMember& member) {
  return member.source.empty() ? member.data.size() : member.size;
}

struct AceOptions {
  bool store = false;     // every member stored (method 0)
  bool solid = true;      // members share one dictionary
  int level = 5;          // 1 (fastest) .. 9 (smallest)
  unsigned threads = 1;   // pieces of a long member parsed at once; the archive is the same for any number
  uint32_t dosTime = 0;   // the archive's creation time
  // Told the bytes of member data written so far, after every member.
  std::function<void(uint64_t)> progress;
};

// DOS attribute bit of a directory.
inline constexpr uint32_t AceDirectoryAttribute = 0x10;
// Longest member name the writer accepts.
inline constexpr size_t AceMaxNameLength = 511;

// Where an archive goes: appended to, and gone back over for the header
// fields known only once a member's data is written.
class ArchiveOutput {
 public:
  virtual ~ArchiveOutput() = default;
  virtual void Write(const unsigned char* bytes, size_t count) = 0;
  virtual uint64_t Size() const = 0;
  // Overwrites bytes already written.
  virtual void Patch(uint64_t at, const unsigned char* bytes, size_t count) = 0;
  // Drops everything from offset size on.
  virtual void Cut(uint64_t size) = 0;
};

class MemoryOutput : public ArchiveOutput {
 public:
  std::vector<unsigned char> bytes;
  void Write(const unsigned char* data, size_t count) override { bytes.insert(bytes.end(), data, data + count); }
  uint64_t Size() const override { return bytes.size(); }
  void Patch(uint64_t at, const unsigned char* data, size_t count) override;
  void Cut(uint64_t size) override { bytes.resize(size); }
};

// What FileOutput throws when the file cannot be written ("cannot write the
// archive: " and the host's reason), told apart from a fault of the members.
struct ArchiveWriteError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A file open for reading and writing, from its current end; throws
// ArchiveWriteError when the file cannot be written.
class FileOutput : public ArchiveOutput {
 public:
  explicit FileOutput(std::FILE* file);
  void Write(const unsigned char* data, size_t count) override;
  uint64_t Size() const override { return size_; }
  void Patch(uint64_t at, const unsigned char* data, size_t count) override;
  void Cut(uint64_t size) override;

 private:
  void Seek(uint64_t at);
  std::FILE* file_;
  uint64_t size_;
};

// What a writer reports about each member it wrote, in member order.
struct AceMemberReport {
  uint32_t packedSize;
  uint8_t method;  // 0 stored, 1 compressed
};

// Writes the archive to out, reading each member's contents in pieces as
// it goes. Throws std::invalid_argument for a member the format or the
// installer's decoder cannot carry (as below), std::runtime_error when a
// member's file cannot be read.
void WriteAceArchive(const std::vector<AceMember>& members, const AceOptions& options, ArchiveOutput& out,
                     std::vector<AceMemberReport>* report = nullptr);

// The same with the members taken one at a time from next, which fills in
// a member and returns true, or returns false after the last; only one
// member is held at a time. Returns the number of members.
using AceMemberSource = std::function<bool(AceMember&)>;
size_t WriteAceArchive(const AceMemberSource& next, const AceOptions& options, ArchiveOutput& out,
                       std::vector<AceMemberReport>* report = nullptr);

// The whole archive. Throws std::invalid_argument for a member the format
// or the installer's decoder cannot carry: a name that is empty or longer
// than AceMaxNameLength, a directory with data, 2 GiB of data or more.
std::vector<unsigned char> WriteAceArchive(const std::vector<AceMember>& members,
                                           const AceOptions& options);

std::vector<unsigned char> WriteAceArchive(const std::vector<AceMember>& members,
                                           const AceOptions& options,
                                           std::vector<AceMemberReport>* report);
