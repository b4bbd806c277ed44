/*
 * Converts names between code page bytes and UTF-8, or copies them unchanged for NoCodePage, and
 * tells by the return value whether the whole name could be converted.
 */
#include "platform/dos/hostnames.h"

#include "platform/codepage.h"

namespace emu {

int HostNameOf(const std::string& os2Name, unsigned codePage, std::string& host) {
  if (codePage == NoCodePage) {
    host = os2Name;
    return 1;
  }
  host.clear();
  for (char c : os2Name) {
    unsigned character = CodePageCharacter(static_cast<unsigned char>(c), codePage);
    // Returning here leaves host with the part already converted.
    if (character == 0xFFFD) return 0;
    char spelt[4];
    host.append(spelt, PutUtf8Character(character, spelt));
  }
  return 1;
}

int Os2NameOf(const std::string& hostName, unsigned codePage, std::string& os2) {
  if (codePage == NoCodePage) {
    os2 = hostName;
    return 1;
  }
  // A character takes one byte in a code page and at least one in UTF-8.
  std::string out(hostName.size() + 1, '\0');
  long length = Utf8ToCodePage(hostName.data(), hostName.size(), codePage, out.data(), out.size(), nullptr);
  if (length < 0) return 0;
  out.resize(static_cast<size_t>(length));
  // Replaced only on success: a failed conversion leaves os2 as it was.
  os2.swap(out);
  return 1;
}

}  // namespace emu
