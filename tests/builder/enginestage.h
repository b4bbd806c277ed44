// The installer's extraction engine run in this process on an archive the
// builder wrote, in test mode: every member decoded and checked against the
// CRC-32 of its header. The installer around the engine is faked
// (enginestage.cpp): messages are kept, nothing is written.
#pragma once

#include <string>
#include <vector>

struct EngineVerdict {
  std::vector<std::string> messages;  // error box texts
  std::vector<int> outcomes;          // MemberPassed etc., one per member
  int engineError = 0;
};

EngineVerdict TestWithEngine(const std::vector<unsigned char>& archive);

// The code of each symbol as the engine's own table builder assigns it
// (tableBits bits, last symbol widths.size() - 1); code 0 width 0 for none.
std::vector<unsigned> EngineCodes(const std::vector<unsigned char>& widths, int tableBits);
