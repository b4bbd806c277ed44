// Match copies into the dictionary: whatever the distance, the bytes are
// those a copy of one byte at a time gives, so a short distance repeats the
// last bytes, and no byte past the match changes.
#include <gtest/gtest.h>

#include <vector>

#include "ace/lz77.h"

namespace {

constexpr uint32_t Size = 1024;

// The dictionary after the copy, worked out one byte at a time.
std::vector<unsigned char> CopiedOneByOne(std::vector<unsigned char> d, uint32_t pos, uint32_t back, unsigned length) {
  for (unsigned k = 0; k < length; k++, pos++) d[pos % Size] = d[(pos + Size * 4 - back) % Size];
  return d;
}

}  // namespace

TEST(CopyMatch, GivesTheBytesOfAByteByByteCopy) {
  struct Case {
    const char* what;
    uint32_t pos, back;
    unsigned length;
  } cases[] = {
      {"distance 1 repeats one byte", 100, 1, 259},
      {"distance 3", 100, 3, 40},
      {"distance 7, just short of a word", 100, 7, 259},
      {"distance 8, a word exactly", 100, 8, 259},
      {"distance 9 with a tail", 100, 9, 21},
      {"no overlap", 500, 300, 259},
      {"shorter than a word", 100, 40, 5},
      {"source ahead: the oldest bytes, past the end", 10, 600, 259},
      {"source ahead and overlapping", 10, Size - 3, 30},
      {"a distance of the whole dictionary", 100, Size, 20},
      {"destination across the end", Size - 20, 50, 100},
      {"source across the end", 30, 60, 100},
  };
  std::vector<unsigned char> start(Size);
  for (uint32_t i = 0; i < Size; i++) start[i] = (unsigned char)(i * 37 + i / 251);
  for (const Case& c : cases) {
    std::vector<unsigned char> d = start;
    Dictionary = d.data();
    DictionaryMask = Size - 1;
    DictionaryPos = c.pos;
    ProducedCount = 0;
    CopyMatch(c.back, c.length);
    EXPECT_EQ(d, CopiedOneByOne(start, c.pos, c.back, c.length)) << c.what;
    EXPECT_EQ(DictionaryPos, (c.pos + c.length) % Size) << c.what;
    EXPECT_EQ(ProducedCount, (int16_t)c.length) << c.what;
  }
  Dictionary = nullptr;
}
