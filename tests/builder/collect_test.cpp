// Archive members from the host's files: names, order, attributes and times
// as `tarven ace a` and `tarven build` put them in archives.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "builder/collect.h"
#include "tests/builder/hostfiles.h"

namespace fs = std::filesystem;

namespace {

// Members come back in name order within each directory, so tests pick them by index: 0 is a, 3 is
// a\z.bin, 4 is b.txt and 5 is empty. Adding a file to SetUp's tree shifts those indices in
// several tests.
class CollectTest : public ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    Write("tree/b.txt", "bee");
    // The explicit length keeps the leading zero byte, where a plain C string would end; the size
    // check of 3 depends on it.
    Write("tree/a/z.bin", std::string("\0\1\2", 3));
    Write("tree/a/deeper/y.txt", "why");
    fs::create_directories(root / "tree" / "empty");
  }
  void TearDown() override {
    // Gives the owner back the write permission that the read-only test takes away, before the
    // base class tears down. This form of permissions throws if the file is missing, so a test
    // must leave b.txt in place.
    fs::permissions(root / "tree" / "b.txt", fs::perms::owner_all, fs::perm_options::add);
    ScratchTest::TearDown();
  }
  void Write(const std::string& relative, const std::string& bytes) { WriteFile(root / relative, bytes); }
  std::vector<std::string> Names(const std::vector<AceMember>& members) {
    std::vector<std::string> names;
    for (const auto& m : members) names.push_back(m.name);
    return names;
  }
};

TEST_F(CollectTest, TreeHasRelativeBackslashNamesEachDirectoryBeforeItsContents) {
  auto members = CollectTree(root / "tree");
  EXPECT_EQ(Names(members), (std::vector<std::string>{"a", "a\\deeper", "a\\deeper\\y.txt", "a\\z.bin", "b.txt",
                                                       "empty"}));
  EXPECT_TRUE(members[0].directory);
  EXPECT_EQ(members[0].attributes, AceDirectoryAttribute);
  // Contents stay in the file until the archive is written.
  EXPECT_EQ(members[3].source, root / "tree" / "a" / "z.bin");
  EXPECT_EQ(MemberSize(members[3]), 3u);
  EXPECT_TRUE(members[3].data.empty());
  EXPECT_EQ(members[4].attributes, 0x20u);
  EXPECT_TRUE(members[5].directory);
}

TEST_F(CollectTest, PathKeepsTheNameItIsGivenBy) {
  // The working directory belongs to the whole process, so it is changed only around the two calls
  // and put back before the checks.
  fs::path previous = fs::current_path();
  fs::current_path(root);
  auto directory = CollectPath("./tree/a");
  auto file = CollectPath(root / "tree" / "b.txt");
  fs::current_path(previous);
  // CollectTree leaves its root out of the names, while CollectPath keeps the given path in front
  // and drops only the "./".
  EXPECT_EQ(Names(directory), (std::vector<std::string>{"tree\\a", "tree\\a\\deeper", "tree\\a\\deeper\\y.txt",
                                                         "tree\\a\\z.bin"}));
  // An absolute path loses only its leading separator.
  std::string expected = (root / "tree" / "b.txt").relative_path().string();
  for (char& c : expected)
    if (c == '/') c = '\\';
  EXPECT_EQ(Names(file), std::vector<std::string>{expected});
}

TEST_F(CollectTest, ReadOnlyFilesKeepTheirAttribute) {
  // All three write bits have to go, so that nobody may write the file.
  fs::permissions(root / "tree" / "b.txt", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  auto members = CollectTree(root / "tree");
  // 0x20, as an ordinary file has, plus the read-only bit 1.
  EXPECT_EQ(members[4].attributes, 0x21u);
}

TEST_F(CollectTest, RefusesNamesAnArchiveForTheInstallerCannotCarry) {
  Write("bad1/a:b.txt", "x");
  Write("bad2/what?.txt", "x");
  // A backslash is an ordinary character in a host name but separates directories in a member
  // name.
  Write("bad3/back\\slash", "x");
  for (const char* dir : {"bad1", "bad2", "bad3"}) EXPECT_THROW(CollectTree(root / dir), std::runtime_error) << dir;
  // Joining paths does not resolve "..", so the call sees it even though the path leads to an
  // existing file.
  EXPECT_THROW(CollectPath(root / "tree" / ".." / "tree" / "b.txt"), std::runtime_error);
  EXPECT_THROW(CollectTree(root / "missing"), std::runtime_error);
}

// OS/2 keeps no links: a link brings in what it points at, a directory's
// contents included, and a link that cannot be followed is refused by name.
TEST_F(CollectTest, LinksBringInWhatTheyPointAt) {
  // The directory lies outside tree, so x.txt can be collected only through the link.
  Write("linked/x.txt", "ex");
  fs::create_directory_symlink(root / "linked", root / "tree" / "c");
  fs::create_symlink(root / "tree" / "b.txt", root / "tree" / "d.txt");
  auto members = CollectTree(root / "tree");
  EXPECT_EQ(Names(members), (std::vector<std::string>{"a", "a\\deeper", "a\\deeper\\y.txt", "a\\z.bin", "b.txt", "c",
                                                       "c\\x.txt", "d.txt", "empty"}));
  // Sizes are those of the targets: 2 for "ex", 3 for "bee".
  EXPECT_EQ(MemberSize(members[6]), 2u);
  EXPECT_EQ(MemberSize(members[7]), 3u);
}

TEST_F(CollectTest, RefusesLinksThatCannotBeFollowed) {
  // Each link is made inside tree/a: one to nothing, one to a directory above itself, one to its
  // own path.
  struct Case {
    const char* name;
    const char* target;  // below root
    const char* why;     // a piece of the message
  } cases[] = {
      {"dangling", "nowhere", "which does not exist"},
      {"loop", "tree", "would never end"},
      {"circle", "tree/a/circle", "leads back to itself through links"},
  };
  for (const Case& c : cases) {
    fs::path link = root / "tree" / "a" / c.name;
    fs::create_symlink(root / c.target, link);
    try {
      CollectTree(root / "tree");
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const std::runtime_error& e) {
      // Filesystem errors are runtime errors too, so the message has to show that the refusal came
      // for the expected reason.
      EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
    }
    // Removes the link, not its target; left in place, it would be met again in the next case.
    fs::remove(link);
  }
}

// The year counts from 1980, so 2024 is stored as 44, and 31 seconds become 15 steps of two.
TEST(DosTime, PacksLocalDateAndTime) {
  // The text is copied because setenv may invalidate the pointer; afterwards the pointer only
  // tells whether TZ was set.
  const char* previous = getenv("TZ");
  std::string saved = previous ? previous : "";
  setenv("TZ", "UTC", 1);
  tzset();
  using namespace std::chrono;
  auto at = [](int y, unsigned m, unsigned d, int h, int min, int s) {
    sys_seconds t = sys_days{year{y} / month{m} / day{d}} + hours{h} + minutes{min} + seconds{s};
    return file_clock::from_sys(t);
  };
  // 2024-03-15 13:45:31: seconds are kept in two-second steps.
  EXPECT_EQ(DosTimeOf(at(2024, 3, 15, 13, 45, 31)), (44u << 25) | (3u << 21) | (15u << 16) | (13u << 11) | (45u << 5) | 15u);
  // The year field cannot go below 0, so the result is year 0, month 1, day 1.
  EXPECT_EQ(DosTimeOf(at(1975, 6, 1, 0, 0, 0)), (1u << 21) | (1u << 16));  // before 1980: its first day
  if (previous) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

}  // namespace
