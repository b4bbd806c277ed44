// A link put in place of a directory after its path was resolved: every file
// operation reaches its entry through the drive's opened directory, so the
// link is refused when it leads out of the drive and followed when it stays
// inside, and nothing outside the drive changes.
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/dos.h"
#include "platform/dos/beneath.h"
#include "platform/dos/pathresolve.h"
#include "platform/runtime.h"
#include "testsystem.h"

namespace {

// Every entry below a directory with its contents and modification time
// ("(dir)" for a directory, "-> target" for a link).
std::map<std::string, std::string> Listing(const fs::path& top) {
  std::map<std::string, std::string> entries;
  for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator(); ++it) {
    std::string name = fs::relative(it->path(), top).string();
    if (it->is_symlink()) entries[name] = "-> " + fs::read_symlink(it->path()).string();
    else if (it->is_directory()) entries[name] = "(dir)";
    else
      entries[name] = ReadHostFile(it->path()) + " at " +
                       std::to_string(fs::last_write_time(it->path()).time_since_epoch().count());
  }
  return entries;
}

// Each operation on stale paths below C:\A\B\C; 0 when it was done, else the
// errno of its refusal.
using Operation = int (*)(const std::map<std::string, emu::ResolvedPath>& paths);

int Result(int done) { return done == 0 ? 0 : errno; }

int Written(int fd) {
  if (fd < 0) return errno;
  bool whole = write(fd, "new", 3) == 3;
  close(fd);
  return whole ? 0 : EIO;
}

int CreateFile(const std::map<std::string, emu::ResolvedPath>& p) {
  return Written(emu::OpenBeneath(p.at("new.txt"), O_WRONLY | O_CREAT | O_TRUNC, 0666));
}
int OverwriteFile(const std::map<std::string, emu::ResolvedPath>& p) {
  return Written(emu::OpenBeneath(p.at("old.txt"), O_WRONLY | O_TRUNC, 0));
}
int SetTimes(const std::map<std::string, emu::ResolvedPath>& p) {
  int fd = emu::OpenBeneath(p.at("old.txt"), O_RDONLY, 0);
  if (fd < 0) return errno;
  struct timespec times[2] = {{1000000, 0}, {1000000, 0}};
  int done = futimens(fd, times);
  close(fd);
  return Result(done);
}
int MakeDir(const std::map<std::string, emu::ResolvedPath>& p) { return Result(emu::MakeDirBeneath(p.at("NewDir"))); }
int DeleteFile(const std::map<std::string, emu::ResolvedPath>& p) {
  return Result(emu::UnlinkBeneath(p.at("old.txt"), 0));
}
int RemoveDir(const std::map<std::string, emu::ResolvedPath>& p) {
  return Result(emu::UnlinkBeneath(p.at("Empty"), AT_REMOVEDIR));
}
int Rename(const std::map<std::string, emu::ResolvedPath>& p) {
  return Result(emu::RenameBeneath(p.at("old.txt"), p.at("new.txt"), "new.txt", RENAME_NOREPLACE));
}

const struct {
  const char* what;
  Operation operation;
} Operations[] = {
    {"create and write", CreateFile}, {"overwrite", OverwriteFile}, {"set times", SetTimes},
    {"make a directory", MakeDir},    {"delete", DeleteFile},       {"remove a directory", RemoveDir},
    {"rename", Rename},
};

// The directory of each level, as it stands below the drive and in the
// mirror that a link may lead to.
const char* const Levels[] = {"A", "A/B", "A/B/C"};

class Beneath : public TempSystem {
 protected:
  void SetUp() override {
    TempSystem::SetUp();
    outside = MakeTempDir("tarven-outside");
    MakeTree(Drive('C'));
    for (const char* os2 : {"old.txt", "new.txt", "NewDir", "Empty"}) {
      ASSERT_EQ(emu::ResolvePath((std::string("C:\\A\\B\\C\\") + os2).c_str(), paths[os2]), (APIRET)NO_ERROR);
    }
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(outside, ignored);
    TempSystem::TearDown();
  }
  // The tree the operations work on, the same at every place a link may
  // lead to, so that a followed link finds everything it needs.
  static void MakeTree(const fs::path& top) {
    WriteHostFile(top / "A" / "B" / "C" / "old.txt", "old");
    fs::create_directories(top / "A" / "B" / "C" / "Empty");
  }
  // A fresh tree on C:\, and the level's directory moved aside for a link.
  void Swap(const char* level, const fs::path& target) {
    fs::remove_all(Drive('C') / "A");
    fs::remove_all(Drive('C') / "A.aside");
    MakeTree(Drive('C'));
    fs::path dir = Drive('C') / level;
    fs::rename(dir, dir.string() + ".aside");
    fs::create_directory_symlink(target, dir);
  }
  std::string outside;
  std::map<std::string, emu::ResolvedPath> paths;  // resolved before any link is there
};

TEST_F(Beneath, WithoutLinksEveryOperationIsDone) {
  for (const auto& op : Operations) {
    EXPECT_EQ(op.operation(paths), 0) << op.what;
    fs::remove_all(Drive('C') / "A");
    MakeTree(Drive('C'));
  }
}

TEST_F(Beneath, ALinkOutOfTheDriveAtAnyLevelIsRefused) {
  MakeTree(outside);
  const std::map<std::string, std::string> before = Listing(outside);
  for (const char* level : Levels) {
    for (bool relative : {false, true}) {
      fs::path target = fs::path(outside) / level;
      if (relative) target = fs::relative(target, (Drive('C') / level).parent_path());
      for (const auto& op : Operations) {
        Swap(level, target);
        const std::string where = std::string(op.what) + " with " + level + " a link to " + target.string();
        EXPECT_EQ(op.operation(paths), EXDEV) << where;
        EXPECT_EQ(Listing(outside), before) << where;
      }
    }
  }
}

TEST_F(Beneath, ALinkThatStaysInsideIsFollowed) {
  MakeTree(Drive('C') / "Other");
  for (bool relative : {false, true}) {
    for (const auto& op : Operations) {
      fs::remove_all(Drive('C') / "Other");
      MakeTree(Drive('C') / "Other");
      Swap("A/B", relative ? fs::path("../Other/A/B") : Drive('C') / "Other" / "A" / "B");
      EXPECT_EQ(op.operation(paths), 0) << op.what << (relative ? " through a relative link" : "");
    }
  }
  EXPECT_EQ(ReadHostFile(Drive('C') / "Other" / "A" / "B" / "C" / "new.txt"), "old") << "renamed there";
}

// An extraction's creates and writes while another process keeps swapping
// the destination's directory for a link out of the drive and back. Whatever
// each write's luck, nothing may land outside.
TEST_F(Beneath, ALinkSwappedInDuringManyWritesLeavesNothingOutside) {
  fs::create_directories(Drive('C') / "Dest" / "Sub");
  fs::create_directories(fs::path(outside) / "Sub");
  const fs::path sub = Drive('C') / "Dest" / "Sub";
  const fs::path link = Drive('C') / "Dest" / "Sub.link";
  std::atomic<bool> done{false};
  fs::create_directory_symlink(fs::path(outside) / "Sub", link);
  std::thread swapper([&] {
    // One exchange at a time, so the name is always there, as a directory
    // or as the link.
    while (!done) renameat2(AT_FDCWD, sub.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE);
  });
  for (int round = 0; round < 3000; ++round) {
    std::string name = "C:\\Dest\\Sub\\File" + std::to_string(round) + ".txt";
    if (FILE* file = RtOpen(name.c_str(), "wb")) {
      fputs("data", file);
      fclose(file);
    }
    std::string dir = "C:\\Dest\\Sub\\Dir" + std::to_string(round);
    DosCreateDir(dir.c_str(), nullptr);
  }
  done = true;
  swapper.join();
  EXPECT_TRUE(fs::is_empty(fs::path(outside) / "Sub"));
}

}  // namespace
