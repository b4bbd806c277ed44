// The texts formatted into fixed buffers: the status line and the message
// windows' texts.
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "wizard/boundedtext.h"
#include "wizard/spacecheck.h"
#include "wizard/worker.h"

namespace {

std::string Status(const std::string& name, int ordinal, int total, size_t size = 512) {
  // Filled with a character other than null, so that the end of the text has to come from the
  // formatter.
  std::string buffer(size, '\x7f');
  FormatCopyingStatus(buffer.data(), size, name.c_str(), ordinal, total);
  return buffer.c_str();
}

TEST(CopyingStatus, NamesThePackageAndItsPlace) {
  EXPECT_EQ(Status("Sample 1.0", 1, 2), "Copying Files for Sample 1.0 1/2, Press Cancel to Abort.");
}

TEST(CopyingStatus, ShortensOnlyTheNameWhenTheTextWouldNotFit) {
  const std::string tail = " 12/20, Press Cancel to Abort.";
  const std::string head = "Copying Files for ";
  // Exactly fitting names stand whole; one more character needs the cut.
  std::string fits(511 - head.size() - tail.size(), 'F');
  // 511 characters fit beside the closing null. The head takes 18 and the tail 30, which leaves
  // 463 for the name.
  EXPECT_EQ(Status(fits, 12, 20), head + fits + tail);
  for (size_t length : {fits.size() + 1, size_t{600}, size_t{5000}}) {
    std::string status = Status(std::string(length, 'L'), 12, 20);
    EXPECT_EQ(status.size(), 511u) << length;
    EXPECT_EQ(status.substr(0, head.size() + 1), head + "L");
    // The dots come out of the name's share, so 460 of its letters remain and the count and the
    // instruction stay whole.
    EXPECT_EQ(status.substr(status.size() - tail.size() - 3), "..." + tail) << length;
  }
}

// Formats into a buffer with one byte more than the formatter is told of. That byte must keep its
// filling, and the returned length must be that of the text as cut, not of the text that was
// wanted.
std::string Bounded(size_t size, const char* format, ...) {
  std::string buffer(size + 1, '\x7f');
  va_list arguments;
  va_start(arguments, format);
  int length = FormatBounded(buffer.data(), size, format, arguments);
  va_end(arguments);
  EXPECT_EQ(buffer[size], '\x7f') << "written past the buffer";
  std::string text = buffer.c_str();
  EXPECT_EQ(static_cast<size_t>(length), text.size());
  return text;
}

TEST(BoundedText, CutsLongTextsInsideTheBufferAndMarksTheCut) {
  EXPECT_EQ(Bounded(1024, "Overwrite file \"%s\\%s\"?", "C:\\SAMPLE", "doc\\readme.txt"),
            "Overwrite file \"C:\\SAMPLE\\doc\\readme.txt\"?");
  std::string longName(2000, 'n');
  std::string cut = Bounded(1024, "Overwrite file \"%s\\%s\"?", "C:\\SAMPLE", longName.c_str());
  EXPECT_EQ(cut.size(), 1023u);
  EXPECT_EQ(cut.substr(0, 26), "Overwrite file \"C:\\SAMPLE\\");
  EXPECT_EQ(cut.substr(1020), "...");
  // Two characters and the null fill this buffer, so the cut goes unmarked.
  EXPECT_EQ(Bounded(3, "%s", "abcdef"), "ab");
}

TEST(SpaceShortfall, SizesAreRoundedSoThatTheyNeverReadAsFitting) {
  struct Case {
    int64_t free, need;
    const char* text;
  } cases[] = {
      {262144, 1 << 20, "Drive D: has 256 KB free; the selected packages need 1.0 MB."},
      {500, 1025, "Drive D: has 500 bytes free; the selected packages need 2 KB."},
      {(1 << 20) + 100000, (1 << 20) + 110000, "Drive D: has 1.0 MB free; the selected packages need 1.2 MB."},
      {int64_t{3} << 30, (int64_t{3} << 30) + 1, "Drive D: has 3.0 GB free; the selected packages need 3.1 GB."},
  };
  // Free space is rounded down and the need up. In the third case 1.095 MB reads as 1.0 and 1.105
  // MB as 1.2, where rounding to the nearest would show 1.1 for both.
  for (const Case& c : cases) {
    char text[160];
    FormatSpaceShortfall(text, sizeof text, 'D', c.free, c.need);
    EXPECT_STREQ(text, c.text);
  }
}

}  // namespace
