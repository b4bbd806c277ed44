// The extension record of an installer being made: the check values of its
// payload, taken as the bytes are written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "builder/installer.h"

struct PayloadCheck {
  uint64_t offset = 0;              // bytes taken so far, the stub's included
  std::vector<uint64_t> partEnds;   // where the settings and each package end
  size_t part = 0;                  // the part the next byte belongs to
  uint32_t whole = 0xFFFFFFFFu;
  std::vector<uint32_t> parts;      // one register a part
  uint64_t payloadStart = 0;        // the settings marker's offset
};

// Ready for the bytes of WriteInstallerImage with these arguments.
PayloadCheck StartPayloadCheck(size_t stubSize, const InstallerFields& fields,
                               const std::vector<InstallerPackage>& packages);

void TakePayloadBytes(PayloadCheck& check, const unsigned char* bytes, size_t count);

// The extension record to write behind the last archive, when pictures
// (possibly none) are to follow it: the checks, what packages says of each
// package beyond its name, and codePage, the one the texts and names are in.
std::string ExtensionRecordFor(const PayloadCheck& check, const std::vector<unsigned char>& pictures,
                               const std::vector<InstallerPackage>& packages = {}, unsigned codePage = 850);
