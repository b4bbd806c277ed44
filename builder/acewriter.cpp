#include "builder/acewriter.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "builder/lzencoder.h"
#include "builder/memberinput.h"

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

uint32_t ArchiveCrc(const unsigned char* bytes, size_t count) { return UpdateArchiveCrc(0xFFFFFFFFu, bytes, count); }

void Put8(std::vector<unsigned char>& out, uint32_t value) { out.push_back(value & 0xFF); }
// Low byte first: 0x1234 goes out as 34 12. Put8 masks off the higher bits, so callers may pass a
// wider value.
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
  // The length is stored in 16 bits, so a longer body could not be described.
  if (body.size() > 0xFFFF) throw std::invalid_argument("archive header too long");
  uint32_t crc = ArchiveCrc(body.data(), body.size());
  // Only the low half of the CRC is kept, and it covers the body alone, not the length word that
  // follows.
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

constexpr size_t ReadPiece = size_t{256} << 10;

// The defaults fill the first, provisional header, and they also describe a stored member, so
// WriteMemberData sets method only when compression pays.
struct MemberFields {
  uint8_t method = MethodStored;
  uint32_t packedSize = 0;
  uint32_t crc = 0xFFFFFFFFu;
};

// Only the name affects the length: 4 bytes of framing, 31 of fixed fields, then the name, so a
// 9-character name gives 44 bytes. Two calls for one member therefore match in length, which the
// patching in WriteAceArchive depends on.
std::vector<unsigned char> FileHeader(const AceMember& member, const MemberFields& fields, bool solid) {
  uint32_t attributes = member.attributes | (member.directory ? AceDirectoryAttribute : 0);
  std::vector<unsigned char> body;
  Put8(body, BlockFile);
  Put16(body, FlagDataLength | (solid ? FlagSolid : 0));
  Put32(body, fields.packedSize);
  // CheckMember has already held the size below 2 GiB, so the cast to 32 bits loses nothing.
  Put32(body, static_cast<uint32_t>(MemberSize(member)));
  Put32(body, member.dosTime);
  Put32(body, attributes);
  Put32(body, fields.crc);
  Put8(body, fields.method);
  Put8(body, QualityNormal);
  Put16(body, AceMethodParameter);
  Put16(body, 0);
  Put16(body, static_cast<uint32_t>(member.name.size()));
  body.insert(body.end(), member.name.begin(), member.name.end());
  std::vector<unsigned char> header;
  AppendBlockHeader(header, body);
  return header;
}

void CheckMember(const AceMember& member) {
  if (member.name.empty()) throw std::invalid_argument("archive member without a name");
  if (member.name.size() > AceMaxNameLength)
    throw std::invalid_argument("archive member name longer than 511 characters: " + member.name);
  if (member.directory && MemberSize(member) != 0)
    throw std::invalid_argument("directory member with data: " + member.name);
  // The decoder counts a member's bytes in a signed 32-bit word.
  if (MemberSize(member) > 0x7FFFFFFFu)
    throw std::invalid_argument("archive member of 2 GiB or more: " + member.name);
}

// Copies the member as it is; returns its CRC.
uint32_t WriteStored(const AceMember& member, ArchiveOutput& out, std::vector<unsigned char>& buffer) {
  MemberInput input(member);
  while (size_t got = input.Read(buffer.data(), buffer.size())) out.Write(buffer.data(), got);
  return input.Crc();
}

// Feeds the member to the compressor and writes its packed stream; returns
// the member's CRC.
uint32_t WriteCompressed(const AceMember& member, LzCompressor& compressor, bool solid, ArchiveOutput& out,
                         std::vector<unsigned char>& buffer) {
  MemberInput input(member);
  std::vector<unsigned char> packed;
  compressor.BeginMember(MemberSize(member), solid);
  // Packed bytes are passed on after each piece and the vector emptied, so it does not grow to the
  // size of the whole packed member.
  while (size_t got = input.Read(buffer.data(), buffer.size())) {
    compressor.Feed(buffer.data(), got, packed);
    out.Write(packed.data(), packed.size());
    packed.clear();
  }
  // Bytes the compressor still holds come out here and need a write of their own.
  compressor.FinishMember(packed);
  out.Write(packed.data(), packed.size());
  return input.Crc();
}

// A member whose every piece looks incompressible is stored without a match
// search, and the compressor takes its bytes as history only. 0 with
// nothing written when a piece does not.
bool StoreIfIncompressible(const AceMember& member, LzCompressor& compressor, ArchiveOutput& out,
                           std::vector<unsigned char>& buffer, uint32_t& crc) {
  const uint64_t start = out.Size();
  MemberInput input(member);
  std::vector<unsigned char> last;  // the member's last dictionary's worth
  while (size_t got = input.Read(buffer.data(), buffer.size())) {
    if (!compressor.LooksIncompressible(buffer.data(), got, last.empty())) {
      out.Cut(start);
      return false;
    }
    out.Write(buffer.data(), got);
    // Cut back to the dictionary's worth once twice that is held.
    if (last.size() + got > 2 * AceDictionarySize) last.erase(last.begin(), last.end() - AceDictionarySize);
    last.insert(last.end(), buffer.data(), buffer.data() + got);
  }
  if (last.size() > AceDictionarySize) last.erase(last.begin(), last.end() - AceDictionarySize);
  compressor.PassOver(last.data(), last.size(), MemberSize(member));
  crc = input.Crc();
  return true;
}

MemberFields WriteMemberData(const AceMember& member, LzCompressor* compressor, bool solid, ArchiveOutput& out,
                             std::vector<unsigned char>& buffer) {
  MemberFields fields;
  const uint64_t start = out.Size(), size = MemberSize(member);
  if (!compressor || size == 0) {
    fields.crc = WriteStored(member, out, buffer);
    fields.packedSize = static_cast<uint32_t>(size);
    return fields;
  }
  if (StoreIfIncompressible(member, *compressor, out, buffer, fields.crc)) {
    fields.packedSize = static_cast<uint32_t>(size);
    return fields;
  }
  fields.crc = WriteCompressed(member, *compressor, solid, out, buffer);
  if (out.Size() - start < size) {
    fields.method = MethodLz77;
    fields.packedSize = static_cast<uint32_t>(out.Size() - start);
    return fields;
  }
  // A member that does not shrink is stored; the decoder's dictionary
  // takes its bytes either way.
  out.Cut(start);
  if (WriteStored(member, out, buffer) != fields.crc)
    throw std::runtime_error(member.source.string() + ": changed while it was read");
  fields.packedSize = static_cast<uint32_t>(size);
  return fields;
}

// With the host's reason: a full disk is told as one, not as a fault of the
// files being packed.
[[noreturn]] void CannotWrite() {
  throw ArchiveWriteError(std::string("cannot write the archive: ") + std::strerror(errno));
}

}  // namespace

// Copies over existing bytes and does not grow the vector, so the range must lie within what was
// already written.
void MemoryOutput::Patch(uint64_t at, const unsigned char* data, size_t count) {
  std::copy(data, data + count, bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

FileOutput::FileOutput(std::FILE* file) : file_(file) {
  if (std::fseek(file_, 0, SEEK_END) != 0) CannotWrite();
  size_ = static_cast<uint64_t>(ftello(file_));
}

void FileOutput::Write(const unsigned char* data, size_t count) {
  if (count && std::fwrite(data, 1, count, file_) != count) CannotWrite();
  size_ += count;
}

void FileOutput::Seek(uint64_t at) {
  if (fseeko(file_, static_cast<off_t>(at), SEEK_SET) != 0) CannotWrite();
}

void FileOutput::Patch(uint64_t at, const unsigned char* data, size_t count) {
  Seek(at);
  if (std::fwrite(data, 1, count, file_) != count) CannotWrite();
  Seek(size_);
}

void FileOutput::Cut(uint64_t size) {
  if (std::fflush(file_) != 0 || ftruncate(fileno(file_), static_cast<off_t>(size)) != 0)
    CannotWrite();
  size_ = size;
  Seek(size_);
}

size_t WriteAceArchive(const AceMemberSource& next, const AceOptions& options, ArchiveOutput& out,
                       std::vector<AceMemberReport>* report) {
  std::vector<unsigned char> mainHeader;
  AppendMainHeader(mainHeader, options);
  out.Write(mainHeader.data(), mainHeader.size());
  std::unique_ptr<LzCompressor> compressor;
  if (!options.store) compressor = std::make_unique<LzCompressor>(options.level, options.threads);
  std::vector<unsigned char> buffer(ReadPiece);
  size_t count = 0;
  uint64_t done = 0;
  for (AceMember member; next(member); ++count) {
    CheckMember(member);
    // The header goes first with the fields still unknown, and is written
    // again over itself once the data is there: its length does not change.
    const uint64_t headerAt = out.Size();
    std::vector<unsigned char> header = FileHeader(member, MemberFields{}, options.solid);
    out.Write(header.data(), header.size());
    MemberFields fields = WriteMemberData(member, compressor.get(), options.solid, out, buffer);
    header = FileHeader(member, fields, options.solid);
    out.Patch(headerAt, header.data(), header.size());
    if (report) report->push_back({fields.packedSize, fields.method});
    done += MemberSize(member);
    if (options.progress) options.progress(done);
  }
  return count;
}

void WriteAceArchive(const std::vector<AceMember>& members, const AceOptions& options, ArchiveOutput& out,
                     std::vector<AceMemberReport>* report) {
  // Every member is checked before anything is written.
  for (const auto& member : members) CheckMember(member);
  size_t k = 0;
  WriteAceArchive(
      [&](AceMember& member) {
        if (k == members.size()) return false;
        // A copy, contents included, since the caller's vector is const.
        member = members[k++];
        return true;
      },
      options, out, report);
}

std::vector<unsigned char> WriteAceArchive(const std::vector<AceMember>& members,
                                           const AceOptions& options,
                                           std::vector<AceMemberReport>* report) {
  MemoryOutput out;
  WriteAceArchive(members, options, out, report);
  // bytes is a member of a local and not a local itself, so without the move it would be copied.
  return std::move(out.bytes);
}

std::vector<unsigned char> WriteAceArchive(const std::vector<AceMember>& members,
                                           const AceOptions& options) {
  return WriteAceArchive(members, options, nullptr);
}
