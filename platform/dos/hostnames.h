// OS/2 names in the system's code page and the host's UTF-8 names they are
// kept under, one to one. A system without a code page keeps the bytes.
#pragma once

#include <string>

namespace emu {

// The host's name for an OS/2 name; 0 when a byte has no character in the
// code page (no host name stands for it).
int HostNameOf(const std::string& os2Name, unsigned codePage, std::string& host);

// The OS/2 name for a host name; 0 when the code page lacks one of its
// characters (OS/2 cannot name the entry).
int Os2NameOf(const std::string& hostName, unsigned codePage, std::string& os2);

}  // namespace emu
