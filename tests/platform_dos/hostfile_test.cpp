// Host files read whole and split as std::getline splits them.
#include <cerrno>
#include <sstream>
#include <vector>

#include "platform/machine/hostfile.h"
#include "testsystem.h"

namespace {

// NextLine keeps its place in at, which starts at 0 and is carried from call to call until no
// piece is left.
std::vector<std::string> Pieces(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::string line;
  size_t at = 0;
  while (emu::NextLine(text, &at, line, separator)) pieces.push_back(line);
  return pieces;
}

// The reference result, from std::getline itself.
std::vector<std::string> GetlinePieces(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line, separator)) pieces.push_back(line);
  return pieces;
}

TEST(HostFile, LinesComeAsGetlineGivesThem) {
  // Covers empty text, a missing or doubled separator at the end, empty pieces, and a \r that must
  // stay in the line.
  const char* texts[] = {"", "\n", "one", "one\n", "one\ntwo", "one\n\ntwo\n\n", "\n\nthree\r\n", "a;b;;c;"};
  for (const char* text : texts)
    for (char separator : {'\n', ';'})
      EXPECT_EQ(Pieces(text, separator), GetlinePieces(text, separator)) << '"' << text << "\" by " << separator;
}

TEST(HostFile, AFileIsReadWholeOrNotAtAll) {
  std::string dir = MakeTempDir("tarven-hostfile");
  ASSERT_FALSE(dir.empty());
  // A zero byte first and a line break last show that the bytes come back unchanged and uncut.
  std::string big(40000, 'x');
  big[0] = '\0';
  big[39999] = '\n';
  WriteHostFile(fs::path(dir) / "big.bin", big);
  // Old contents must be replaced, not added to.
  std::string bytes = "left over";
  EXPECT_EQ(emu::ReadHostFile(dir + "/big.bin", bytes), 1);
  EXPECT_EQ(bytes, big);

  errno = 0;
  EXPECT_EQ(emu::ReadHostFile(dir + "/missing", bytes), 0);
  EXPECT_EQ(errno, ENOENT);
  errno = 0;
  EXPECT_EQ(emu::ReadHostFile(dir, bytes), 0) << "a directory is no file";
  // The caller can tell an unreadable path from a missing one by errno.
  EXPECT_NE(errno, ENOENT);
  fs::remove_all(dir);
}

}  // namespace
