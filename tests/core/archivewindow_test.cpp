// The archive window: the engine's reads and seeks confined to one archive.
#include <gtest/gtest.h>

#include "core/archivewindow.h"
#include "selffile.h"

namespace {

// A file of 100 bytes before and 50 behind an archive of 1000 bytes; byte i
// of the file holds i % 251.
struct WindowTest : ::testing::Test {
  std::string Bytes() {
    std::string file(1150, '\0');
    for (size_t i = 0; i < file.size(); ++i) file[i] = (char)(i % 251);
    return file;
  }
  SelfFileBytes self{Bytes()};
  void SetUp() override {
    ArchiveStart = 100;
    ArchiveSize = 1000;
    ArchiveOpen("Installer", 0);
  }
  long Position() { return ftell(SelfFile) - ArchiveStart; }
};

TEST_F(WindowTest, ReadIsClampedAtTheArchiveEnd) {
  unsigned char buffer[64];
  ArchiveSeek(990, 0);
  EXPECT_EQ(ArchiveRead(buffer, 64), 10u);
  EXPECT_EQ(buffer[0], (100 + 990) % 251);
  EXPECT_EQ(ArchiveRead(buffer, 64), 0u);
  ArchiveSeek(2000, 0);  // behind the end
  EXPECT_EQ(ArchiveRead(buffer, 64), 0u);
}

TEST_F(WindowTest, SeekOrigins) {
  unsigned char buffer[8];
  ArchiveSeek(10, 0);
  EXPECT_EQ(Position(), 10);
  ArchiveRead(buffer, 8);
  ArchiveSeek(-4, 1);  // re-reads the last four bytes
  EXPECT_EQ(Position(), 14);
  ArchiveSeek(5, 2);   // from the end: does nothing
  EXPECT_EQ(Position(), 14);
  ArchiveSeek(0, 0);
  ArchiveRead(buffer, 1);
  EXPECT_EQ(buffer[0], 100);
}

TEST_F(WindowTest, OpenAndCloseRewind) {
  unsigned char buffer[1000];
  EXPECT_EQ(ArchiveRead(buffer, sizeof buffer), 1000u);
  EXPECT_EQ(ArchiveOpen("Installer", 0), 0);
  EXPECT_EQ(Position(), 0);
  ArchiveSeek(500, 0);
  EXPECT_EQ(ArchiveClose(0), 0);
  EXPECT_EQ(Position(), 0);
}

}  // namespace
