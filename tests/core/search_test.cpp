// The byte search and the sliding window over the program's own file.
#include <gtest/gtest.h>

#include <cstring>

#include "core/payload.h"
#include "selffile.h"

namespace {

struct BufferCase {
  const char* pattern;
  std::string buffer;
  long expected;
};

TEST(SearchBytes, FindsLowestStartWithinBuffer) {
  const BufferCase cases[] = {
      {"ab", "abxab", 0},
      {"ab", "xxab", 2},       // ends exactly at the buffer's end
      {"ab", "xa", -1},        // would run past the end
      {"abc", "ab", -1},       // pattern longer than the buffer
      {"ab", "", -1},
      {"a\x01", std::string("\0a\x01", 3), 1},  // any byte value, NUL included
      {"aab", "aaab", 1},       // a false start on the first byte
      {"\xe9x", "a\xe9\xe9x", 2},  // a first byte above 127
  };
  for (const BufferCase& c : cases) {
    auto bytes = reinterpret_cast<const unsigned char*>(c.buffer.data());
    EXPECT_EQ(SearchBytes(c.pattern, bytes, (long)c.buffer.size()), c.expected) << c.buffer;
  }
}

TEST(SearchBytes, LooksOnlyAtTheGivenLength) {
  const unsigned char bytes[] = "xxxxMARK";
  EXPECT_EQ(SearchBytes("MARK", bytes, 7), -1);
  EXPECT_EQ(SearchBytes("MARK", bytes, 8), 4);
}

// A file of filler with the pattern placed at offset.
std::string FileWithPattern(size_t size, size_t offset, const std::string& pattern) {
  std::string file(size, '.');
  file.replace(offset, pattern.size(), pattern);
  return file;
}

TEST(FindInSelf, ReportsTheExactFileOffsetWhereverThePatternStands) {
  const std::string marker = "TARVEN-HEADER";
  struct Case {
    size_t fileSize, offset;
  } cases[] = {
      {100, 0},        // a file shorter than the first window
      {512, 499},      // ends at the first window's last byte
      {600, 505},      // across the first window's edge: found by the second window
      {1024, 300},     // in the first window's upper half
      {5000, 4000},    // many windows on
      {4987, 4974},    // the file's last bytes, after a short last read
      {768, 755},      // a file ending on a window edge
      {140000, 65530}, // across the edge of the first 64 KB read
      {140000, 131065}, // across the edge of the second
      {140000, 139987}, // the last bytes of a long file
  };
  for (const Case& c : cases) {
    SelfFileBytes self(FileWithPattern(c.fileSize, c.offset, marker));
    EXPECT_EQ(FindInSelf(marker.c_str()), (long)c.offset) << c.fileSize << "/" << c.offset;
  }
}

TEST(FindInSelf, ReturnsTheFirstOccurrence) {
  std::string file = FileWithPattern(3000, 2500, "MARK");
  file.replace(700, 4, "MARK");
  SelfFileBytes self(file);
  EXPECT_EQ(FindInSelf("MARK"), 700);
  EXPECT_EQ(FindInSelfFrom("MARK", 701), 2500);
}

TEST(FindInSelf, MissingPatternGivesMinusOne) {
  for (size_t size : {0u, 13u, 512u, 513u, 2000u}) {
    SelfFileBytes self(std::string(size, '.'));
    EXPECT_EQ(FindInSelf("TARVEN-HEADER"), -1) << size;
  }
}

// The last read brings 100 new bytes; the window's tail still holds the
// earlier upper half, where "HEADER" stands just behind the new bytes' end.
// Read together, the file's last "TARVEN-" and those stale bytes would
// spell a marker that the file does not hold.
TEST(FindInSelf, StaleBytesBehindAShortReadAreNotSearched) {
  std::string file(612, '.');
  file.replace(356, 6, "HEADER");
  file.replace(605, 7, "TARVEN-");
  SelfFileBytes self(file);
  EXPECT_EQ(FindInSelf("TARVEN-HEADER"), -1);
}

}  // namespace
