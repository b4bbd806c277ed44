#include "builder/acewriter.h"

#include <mutex>
#include <optional>
#include <stdexcept>

#include "ace/engine.h"
#include "builder/lzencoder.h"

namespace {

constexpr uint16_t FlagDataLength = 0x0001;
constexpr uint16_t FlagAuthenticity = 0x1000;
constexpr uint16_t FlagSolid = 0x8000;
constexpr uint8_t BlockMain = 0;
constexpr uint8_t BlockFile = 1;
constexpr uint8_t VersionTen = 10;
constexpr uint8_t HostOs2 = 1;
constexpr uint8_t MethodStored = 0;
constexpr uint8_t MethodLz77 = 1;
constexpr uint8_t QualityNormal = 3;

// The engine's own CRC-32, from its all-ones preset; its table is built once,
// by whichever thread asks first.
uint32_t ArchiveCrc(const unsigned char* bytes, size_t count) {
  static std::once_flag tableBuilt;
  std::call_once(tableBuilt, BuildCrc32Table);
  return UpdateCrc32(0xFFFFFFFFu, bytes, count);
}

void Put8(std::vector<unsigned char>& out, uint32_t value) { out.push_back(value & 0xFF); }
void Put16(std::vector<unsigned char>& out, uint32_t value) {
  Put8(out, value);
  Put8(out, value >> 8);
}
void Put32(std::vector<unsigned char>& out, uint32_t value) {
  Put16(out, value);
  Put16(out, value >> 16);
}

// Frames header bytes (block type onwards) with their check value and length.
void AppendBlockHeader(std::vector<unsigned char>& archive, const std::vector<unsigned char>& body) {
  if (body.size() > 0xFFFF) throw std::invalid_argument("archive header too long");
  uint32_t crc = ArchiveCrc(body.data(), body.size());
  Put16(archive, crc & 0xFFFF);
  Put16(archive, static_cast<uint32_t>(body.size()));
  archive.insert(archive.end(), body.begin(), body.end());
}

void AppendMainHeader(std::vector<unsigned char>& archive, const AceOptions& options) {
  std::vector<unsigned char> body;
  Put8(body, BlockMain);
  Put16(body, FlagAuthenticity | (options.solid ? FlagSolid : 0));
  for (char c : std::string("**ACE**")) Put8(body, static_cast<unsigned char>(c));
  Put8(body, VersionTen);  // needed to extract
  Put8(body, VersionTen);  // of the creator
  Put8(body, HostOs2);
  Put8(body, 0);           // volume number
  Put32(body, options.dosTime);
  Put16(body, 0);
  Put16(body, 0);
  Put32(body, 0);
  Put8(body, 0);           // empty authenticity string
  AppendBlockHeader(archive, body);
}

struct PackedMember {
  uint8_t method;
  std::vector<unsigned char> bytes;  // empty for a stored member: its data is written as is
};

void AppendFileHeader(std::vector<unsigned char>& archive, const AceMember& member,
                      const PackedMember& packed, bool solid) {
  const bool stored = packed.method == MethodStored;
  uint32_t packedSize = static_cast<uint32_t>(stored ? member.data.size() : packed.bytes.size());
  uint32_t attributes = member.attributes | (member.directory ? AceDirectoryAttribute : 0);
  std::vector<unsigned char> body;
  Put8(body, BlockFile);
  Put16(body, FlagDataLength | (solid ? FlagSolid : 0));
  Put32(body, packedSize);
  Put32(body, static_cast<uint32_t>(member.data.size()));
  Put32(body, member.dosTime);
  Put32(body, attributes);
  Put32(body, ArchiveCrc(member.data.data(), member.data.size()));
  Put8(body, packed.method);
  Put8(body, QualityNormal);
  Put16(body, AceMethodParameter);
  Put16(body, 0);
  Put16(body, static_cast<uint32_t>(member.name.size()));
  body.insert(body.end(), member.name.begin(), member.name.end());
  AppendBlockHeader(archive, body);
  const auto& data = stored ? member.data : packed.bytes;
  archive.insert(archive.end(), data.begin(), data.end());
}

void CheckMember(const AceMember& member) {
  if (member.name.empty()) throw std::invalid_argument("archive member without a name");
  if (member.name.size() > AceMaxNameLength)
    throw std::invalid_argument("archive member name longer than 511 characters: " + member.name);
  if (member.directory && !member.data.empty())
    throw std::invalid_argument("directory member with data: " + member.name);
  // The decoder counts a member's bytes in a signed 32-bit word.
  if (member.data.size() > 0x7FFFFFFFu)
    throw std::invalid_argument("archive member of 2 GiB or more: " + member.name);
}

// All members' bytes back to back: the run the decoder's dictionary sees.
std::vector<unsigned char> JoinMemberData(const std::vector<AceMember>& members) {
  size_t total = 0;
  for (const auto& m : members) total += m.data.size();
  std::vector<unsigned char> joined;
  joined.reserve(total);
  for (const auto& m : members) joined.insert(joined.end(), m.data.begin(), m.data.end());
  return joined;
}

}  // namespace

std::vector<unsigned char> WriteAceArchive(const std::vector<AceMember>& members,
                                           const AceOptions& options,
                                           std::vector<AceMemberReport>* report) {
  for (const auto& member : members) CheckMember(member);
  std::vector<unsigned char> archive;
  AppendMainHeader(archive, options);

  std::vector<unsigned char> joined;
  std::unique_ptr<LzCompressor> compressor;
  if (!options.store) {
    joined = JoinMemberData(members);
    compressor = std::make_unique<LzCompressor>(joined.data(), joined.size(), options.level);
  }
  size_t offset = 0;
  for (const auto& member : members) {
    PackedMember packed{MethodStored, {}};
    size_t begin = offset, end = offset + member.data.size();
    offset = end;
    if (compressor && !member.data.empty()) {
      packed.bytes = compressor->Compress(begin, end, options.solid ? 0 : begin);
      // A member that does not shrink is stored; the decoder's dictionary
      // takes its bytes either way.
      if (packed.bytes.size() < member.data.size()) packed.method = MethodLz77;
      else packed.bytes.clear();
    }
    if (report) {
      uint32_t size = static_cast<uint32_t>(packed.method == MethodStored ? member.data.size()
                                                                          : packed.bytes.size());
      report->push_back({size, packed.method});
    }
    AppendFileHeader(archive, member, packed, options.solid);
    if (options.progress) options.progress(end);
  }
  return archive;
}

std::vector<unsigned char> WriteAceArchive(const std::vector<AceMember>& members,
                                           const AceOptions& options) {
  return WriteAceArchive(members, options, nullptr);
}
