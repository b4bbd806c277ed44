#include "tests/e2e/acearchive.h"

#include "ace/engine.h"

namespace {

// The archive's CRC-32, from the engine (preset all ones, not inverted).
uint32_t Crc32NotInverted(const std::string& bytes) {
  BuildCrc32Table();
  return UpdateCrc32(0xFFFFFFFFu, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

void Put16(std::string& out, uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8 & 0xFF);
}

void Put32(std::string& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// A block: check value, length, then the header bytes from the block type on.
std::string Block(const std::string& header) {
  std::string out;
  Put16(out, Crc32NotInverted(header) & 0xFFFF);
  Put16(out, static_cast<uint32_t>(header.size()));
  return out + header;
}

std::string MainHeader() {
  std::string h;
  h += '\0';                        // block type: main header
  Put16(h, 0);                      // flags
  h += "**ACE**";
  h += '\x0A';                      // version needed
  h += '\x0A';                      // version made by
  h += '\0';                        // host
  h += '\0';                        // volume 0
  Put32(h, 0x5A210000u);            // time
  Put16(h, 0);
  Put16(h, 0);
  Put32(h, 0);
  h += '\0';                        // no authenticity string
  return Block(h);
}

std::string FileHeader(const StoredMember& member) {
  std::string h;
  h += '\x01';                      // block type: file header
  Put16(h, 0x0001u | member.extraFlags);
  Put32(h, static_cast<uint32_t>(member.data.size()));  // packed = unpacked
  Put32(h, static_cast<uint32_t>(member.data.size()));
  Put32(h, 0x5A210000u);
  Put32(h, member.directory ? 0x10u : 0x20u);
  Put32(h, Crc32NotInverted(member.data));
  h += '\0';                        // method: stored
  h += '\0';                        // quality
  Put16(h, 0);                      // dictionary parameter
  Put16(h, 0);
  Put16(h, static_cast<uint32_t>(member.name.size()));
  h += member.name;
  return Block(h);
}

}  // namespace

std::string StoredAceArchive(const std::vector<StoredMember>& members) {
  std::string archive = MainHeader();
  for (const StoredMember& member : members) archive += FileHeader(member) + member.data;
  return archive;
}
