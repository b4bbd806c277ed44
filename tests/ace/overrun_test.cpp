// A member whose stream runs out before its claimed size ends at the end of
// its data instead of spinning out bytes up to that size.
#include <gtest/gtest.h>

#include <vector>

#include "ace/bitinput.h"
#include "ace/blockreader.h"
#include "ace/engine.h"
#include "ace/lz77.h"
#include "tests/ace/archivemaker.h"

TEST(StreamOverrun, DecodingStopsAtTheEndOfTheMembersData) {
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
    for (int b = 3; b >= 0; b--) words[w] = words[w] << 8 | (unsigned char)AbcStream[4 * w + b];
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
