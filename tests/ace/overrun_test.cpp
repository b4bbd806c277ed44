// A member whose stream runs out before its claimed size ends at the end of
// its data instead of spinning out bytes up to that size.
#include <gtest/gtest.h>

#include <vector>

#include "ace/bitinput.h"
#include "ace/blockreader.h"
#include "ace/engine.h"
#include "ace/lz77.h"

TEST(StreamOverrun, DecodingStopsAtTheEndOfTheMembersData) {
  const unsigned char abc[24] = {0x5E, 0x24, 0x09, 0x83, 0x7C, 0xFF, 0xBD, 0xF7, 0x7B, 0xEF, 0xBD, 0xF7,
                                 0x04, 0x08, 0x58, 0xDE, 0x13, 0x00, 0x04, 0x91, 0x00, 0x00, 0x00, 0x90};
  std::vector<uint32_t> words(BitBufferWords, 0);
  std::vector<unsigned char> dictionary(1 << 20), out(2048);
  BlockHeaderRecord header{};
  BlockHeader = header;
  ResetEngine();
  BitBuffer = words.data();
  Dictionary = dictionary.data();
  DictionaryBits = 20;
  DictionaryMask = (1u << 20) - 1;
  MemberMethod = MethodLz77;
  for (int w = 0; w < 6; w++)
    words[w] = abc[4 * w] | abc[4 * w + 1] << 8 | abc[4 * w + 2] << 16 | (uint32_t)abc[4 * w + 3] << 24;
  DataRemaining = 0;  // nothing more to refill from
  BufferedBytes = 24;
  BitWindow = words[0];
  RemainingSize = 1 << 30;  // claimed, far beyond what 24 bytes give

  std::string produced;
  for (int calls = 0; calls < 100; calls++) {
    int n = ReadMemberData(out.data(), (unsigned)out.size());
    if (n == 0) break;
    produced.append((const char*)out.data(), (size_t)n);
  }
  EXPECT_LT(produced.size(), 2048u * 2);
  EXPECT_EQ(produced.substr(0, 9), "abcabcabc");
  EXPECT_EQ(ReadMemberData(out.data(), (unsigned)out.size()), 0);
  BitBuffer = nullptr;
  Dictionary = nullptr;
}
