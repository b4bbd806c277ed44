// Finding names without regard to case while the directory changes: through
// the system's own calls, and behind its back on the host. Every case runs
// its steps in order in a directory of its own below C:\, so what the system
// learnt of the directory at one step must still be true at the next.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/dos.h"
#include "platform/dos/dirindex.h"
#include "platform/runtime.h"
#include "testsystem.h"

namespace {

enum Action {
  HostFile,    // the host makes a file (path below the case's directory)
  HostDir,     // ... a directory
  HostRemove,  // ... removes an entry and what it holds
  HostRename,  // ... renames an entry (to: the new path)
  HostLinkOut, // ... makes a link that leaves the drive
  HostLinkIn,  // ... makes a link to a directory (to: its path below the case's directory)
  HostFileSameTime,  // ... makes a file and puts its directory's modification time back
  SysFile,     // the system makes a file (OS/2 path below the case's directory)
  SysDir,      // ... a directory
  SysDelete,   // ... deletes a file
  SysRmdir,    // ... removes a directory
  SysMove,     // ... moves an entry (to: the new OS/2 path)
  Expect,      // the path resolves to host (below the case's directory) and exists or not
  Refused,     // the path is refused
  WatchesEnd,  // the process stops hearing of the host's changes (EmuWatchHostChanges(0))
  WatchesBack, // ... and hears of them again where the case runs with watches
};

struct Step {
  Action action;
  const char* path;
  const char* to = "";    // HostRename, SysMove: the new name; HostLinkIn: the target; Expect: the host path
  bool exists = false;    // Expect
};

struct Case {
  const char* name;
  std::vector<Step> steps;
};

const Case Cases[] = {
    {"the system's own creates are found in any case",
     {{Expect, "NEW.TXT", "NEW.TXT", false},
      {SysFile, "New.Txt"},
      {Expect, "new.txt", "New.Txt", true},
      {SysDir, "Sub"},
      {Expect, "SUB", "Sub", true},
      {SysFile, "sub\\Inner.C"},
      {Expect, "SUB\\INNER.c", "Sub/Inner.C", true}}},
    {"the system's own moves and deletes",
     {{SysFile, "Old.txt"},
      {Expect, "OLD.TXT", "Old.txt", true},
      {SysMove, "old.txt", "Renamed.TXT"},
      {Expect, "old.txt", "old.txt", false},
      {Expect, "RENAMED.txt", "Renamed.TXT", true},
      {SysMove, "renamed.txt", "RENAMED.TXT"},
      {Expect, "renamed.txt", "RENAMED.TXT", true},
      {SysDelete, "Renamed.txt"},
      {Expect, "renamed.txt", "renamed.txt", false},
      {SysDir, "Dir"},
      {SysFile, "dir\\A"},
      {SysMove, "DIR", "Moved"},
      {Expect, "MOVED\\a", "Moved/A", true},
      {Expect, "dir\\a", "dir/a", false},
      {SysDelete, "moved\\a"},
      {SysRmdir, "MOVED"},
      {Expect, "moved", "moved", false},
      {SysDir, "moved"},
      {Expect, "MOVED\\A", "moved/A", false}}},
    {"the host changes the directory behind the system's back",
     {{Expect, "HOST.TXT", "HOST.TXT", false},
      {HostFile, "Host.txt"},
      {Expect, "HOST.TXT", "Host.txt", true},
      {HostRename, "Host.txt", "hOST.txt"},
      {Expect, "HOST.TXT", "hOST.txt", true},
      {HostRemove, "hOST.txt"},
      {Expect, "HOST.TXT", "HOST.TXT", false},
      {SysDir, "Kept"},
      {HostRemove, "Kept"},
      {HostFile, "KEPT"},
      {Expect, "kept", "KEPT", true},
      {Expect, "kept\\x", "KEPT/x", false},
      {HostDir, "Deep/Er"},
      {Expect, "deep\\er", "Deep/Er", true},
      {HostFile, "Deep/Er/Late.txt"},
      {Expect, "DEEP\\ER\\LATE.TXT", "Deep/Er/Late.txt", true}}},
    {"a directory replaced on the host by a link that leaves the drive",
     {{SysDir, "Gate"},
      {SysFile, "gate\\f"},
      {Expect, "GATE\\F", "Gate/f", true},
      {HostRemove, "Gate"},
      {HostLinkOut, "gate"},
      {Refused, "GATE\\F"},
      {Refused, "Gate"}}},
    {"a directory that a link inside the drive leads to, changed through either name",
     {{HostDir, "Real"},
      {HostLinkIn, "Alias", "Real"},
      {Expect, "REAL\\F", "Real/F", false},
      {Expect, "ALIAS\\F", "Alias/F", false},
      {SysFile, "alias\\f"},
      {Expect, "REAL\\F", "Real/f", true},
      {SysDelete, "real\\F"},
      {Expect, "ALIAS\\F", "Alias/F", false},
      {HostFile, "Real/Late"},
      {Expect, "alias\\late", "Alias/Late", true},
      {HostRemove, "Alias"},
      {HostDir, "Alias"},
      {Expect, "ALIAS\\LATE", "Alias/LATE", false},
      {HostLinkIn, "Second", "Real"},
      {Expect, "SECOND\\LATE", "Second/Late", true},
      {HostFile, "Plain"},
      {HostRename, "Plain", "Second"},
      {Expect, "SECOND\\LATE", "Second/LATE", false},
      // What was indexed under the link's name went with it, though the
      // directory it led to is still there and watched.
      {HostRemove, "Second"},
      {HostDir, "Second"},
      {Expect, "SECOND\\LATE", "Second/LATE", false}}},
    {"the host moves directories that were looked into",
     {{SysDir, "Top"},
      {SysDir, "top\\Sub"},
      {SysFile, "top\\sub\\x"},
      {Expect, "TOP\\SUB\\X", "Top/Sub/x", true},
      {HostRename, "Top", "Moved"},
      {Expect, "TOP\\SUB\\X", "TOP/SUB/X", false},
      {Expect, "MOVED\\SUB\\X", "Moved/Sub/x", true},
      {HostDir, "Top/Sub"},
      {Expect, "TOP\\SUB\\X", "Top/Sub/X", false},
      {SysDir, "Place"},
      {Expect, "PLACE\\Y", "Place/Y", false},
      {HostDir, "Other"},
      {HostFile, "Other/y"},
      {HostRename, "Other", "Place"},
      {Expect, "PLACE\\Y", "Place/y", true},
      {HostRename, "Moved/Sub/x", "Place/y"},
      {Expect, "place\\Y", "Place/y", true},
      {Expect, "MOVED\\SUB\\X", "Moved/Sub/X", false}}},
    {"a file made on the host, the directory's time then put back (as tar and rsync do)",
     {{SysDir, "Restored"},
      {Expect, "RESTORED\\LATE", "Restored/LATE", false},
      {HostFileSameTime, "Restored/Late"},
      {Expect, "RESTORED\\LATE", "Restored/Late", true}}},
    {"the host's changes once the watches have ended, and after they are asked for again",
     {{SysDir, "Late"},
      {SysFile, "late\\a"},
      {Expect, "LATE\\A", "Late/a", true},
      {WatchesEnd, ""},
      {HostFile, "Late/B"},
      {Expect, "late\\b", "Late/B", true},
      {HostRemove, "Late/a"},
      {Expect, "LATE\\A", "Late/A", false},
      {HostRename, "Late", "Gone"},
      {Expect, "late\\b", "late/b", false},
      {Expect, "GONE\\B", "Gone/B", true},
      {WatchesBack, ""},
      {Expect, "GONE\\B", "Gone/B", true},
      {HostFile, "Gone/C"},
      {Expect, "gone\\c", "Gone/C", true},
      {HostRemove, "Gone"},
      {Expect, "GONE\\B", "GONE/B", false}}},
    {"a name on the host in two cases: the exact one wins, else always the smallest",
     {{HostFile, "Twin.txt"},
      {HostFile, "TWIN.txt"},
      {Expect, "Twin.txt", "Twin.txt", true},
      {Expect, "TWIN.txt", "TWIN.txt", true},
      {Expect, "twin.TXT", "TWIN.txt", true},
      {SysFile, "unrelated"},
      {Expect, "twin.TXT", "TWIN.txt", true},
      {HostFile, "Other"},
      {Expect, "twin.TXT", "TWIN.txt", true},
      {SysDelete, "TWIN.txt"},
      {Expect, "twin.TXT", "Twin.txt", true},
      {HostFile, "TWIN.TXT"},
      {Expect, "twin.txt", "TWIN.TXT", true}}},
};

// The watches this process's notification descriptors still hold, as the
// kernel lists them; -1 when it has no such descriptor open.
int WatchesHeld() {
  int held = -1;
  for (const fs::directory_entry& fd : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (fs::read_symlink(fd.path(), error).string() != "anon_inode:inotify") continue;
    std::ifstream info("/proc/self/fdinfo/" + fd.path().filename().string());
    held = std::max(held, 0);
    for (std::string line; std::getline(info, line);) held += line.rfind("inotify wd:", 0) == 0;
  }
  return held;
}

// The processes whose parent is this one.
std::vector<int> Children() {
  std::vector<int> found;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
    std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    size_t command = line.rfind(')');
    if (command == std::string::npos) continue;
    std::istringstream rest(line.substr(command + 1));
    char state = 0;
    int parent = 0;
    if (rest >> state >> parent && parent == getpid()) found.push_back(std::stoi(name));
  }
  return found;
}

// What each open descriptor of a process is, sorted: "pipe", or the name the
// kernel gives it.
std::vector<std::string> DescriptorsOf(int pid) {
  std::vector<std::string> kinds;
  std::error_code error;
  for (const fs::directory_entry& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    std::string target = fs::read_symlink(fd.path(), error).string();
    kinds.push_back(target.rfind("pipe:", 0) == 0 ? "pipe" : target);
  }
  std::sort(kinds.begin(), kinds.end());
  return kinds;
}

// Registered before the emulator's own exit handlers, so it runs after them,
// at the point where only the exit's closing of descriptors is left. In a
// process that asks for it, its exit code tells what that close would find:
// 0 when the descriptor is open with no watch left, and a child holds it
// that holds nothing of this process's but a pipe to hear of its end. The
// process's own directory, named here, goes after the look.
std::string ReportWatchesAtExit;
const int WatchesReported = std::atexit([] {
  if (ReportWatchesAtExit.empty()) return;
  int code = 0;
  std::vector<int> children = Children();
  if (WatchesHeld() != 0) code = 3;
  else if (children.size() != 1) code = 4;
  else if (DescriptorsOf(children[0]) != std::vector<std::string>{"anon_inode:inotify", "pipe"}) code = 5;
  std::error_code ignored;
  fs::remove_all(ReportWatchesAtExit, ignored);
  _exit(code);
});

// Every spelling of "abcd" as a host file, and how each looks up.
const char* const Spellings[] = {"ABCD", "ABCd", "ABcD", "ABcd", "AbCD", "AbCd", "AbcD", "Abcd",
                                 "aBCD", "aBCd", "aBcD", "aBcd", "abCD", "abCd", "abcD", "abcd"};

// Every case runs twice: with the host's changes heard of as they happen,
// and with each directory's status compared instead.
class Lookup : public TempSystem, public ::testing::WithParamInterface<bool> {
 protected:
  fs::path Host(const std::string& caseDir, const std::string& below) const {
    return Drive('C') / caseDir / below;
  }
  std::string Os2(const std::string& caseDir, const std::string& below) const {
    return "C:\\" + caseDir + "\\" + below;
  }
  std::string Resolved(const std::string& os2Path) const {
    char host[4096];
    return EmuHostPath(os2Path.c_str(), host, sizeof host) ? std::string(host) : std::string("(refused)");
  }
  void Run(const std::string& caseDir, const Step& step) {
    fs::path host = Host(caseDir, step.path);
    std::string os2 = Os2(caseDir, step.path);
    switch (step.action) {
      case HostFile: WriteHostFile(host, "host"); break;
      case HostDir: fs::create_directories(host); break;
      case HostRemove: fs::remove_all(host); break;
      case HostRename: fs::rename(host, Host(caseDir, step.to)); break;
      case HostLinkOut: fs::create_directory_symlink(outside, host); break;
      case HostLinkIn: fs::create_directory_symlink(Host(caseDir, step.to), host); break;
      case HostFileSameTime: {
        fs::file_time_type before = fs::last_write_time(host.parent_path());
        WriteHostFile(host, "host");
        fs::last_write_time(host.parent_path(), before);
        break;
      }
      case SysFile: {
        FILE* file = RtOpen(os2.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fclose(file);
        break;
      }
      case SysDir: ASSERT_EQ(DosCreateDir(os2.c_str(), nullptr), (APIRET)NO_ERROR); break;
      case SysDelete: ASSERT_EQ(DosDelete(os2.c_str()), (APIRET)NO_ERROR); break;
      case SysRmdir: ASSERT_EQ(DosDeleteDir(os2.c_str()), (APIRET)NO_ERROR); break;
      case SysMove: ASSERT_EQ(DosMove(os2.c_str(), Os2(caseDir, step.to).c_str()), (APIRET)NO_ERROR); break;
      case Expect:
        EXPECT_EQ(Resolved(os2), Host(caseDir, step.to).string());
        EXPECT_EQ(RtExists(os2.c_str()), step.exists ? 1 : 0);
        break;
      case Refused:
        EXPECT_EQ(Resolved(os2), "(refused)");
        EXPECT_EQ(RtExists(os2.c_str()), 0);
        break;
      case WatchesEnd: EmuWatchHostChanges(0); break;
      case WatchesBack: EmuWatchHostChanges(GetParam()); break;
    }
  }
  void SetUp() override {
    TempSystem::SetUp();
    EmuWatchHostChanges(GetParam());
    outside = MakeTempDir("tarven-outside");
    ASSERT_FALSE(outside.empty());
  }
  void TearDown() override {
    emu::BoundDirIndexes(0, 0);
    EmuWatchHostChanges(1);
    fs::remove_all(outside);
    TempSystem::TearDown();
  }
  std::string outside;
};

TEST_P(Lookup, NamesStayFoundWhileTheDirectoryChanges) {
  int number = 0;
  for (const Case& c : Cases) {
    std::string caseDir = "case" + std::to_string(++number);
    fs::create_directories(Drive('C') / caseDir);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE(std::string(c.name) + ", step " + std::to_string(i + 1) + " (" + c.steps[i].path + ")");
      Run(caseDir, c.steps[i]);
    }
  }
  EXPECT_TRUE(fs::is_empty(outside));
}

TEST_P(Lookup, ManyNamesThatDifferOnlyInCase) {
  fs::path many = Drive('C') / "many";
  for (const char* spelling : Spellings) WriteHostFile(many / spelling, spelling);
  for (int round = 0; round < 2; ++round) {
    for (const char* spelling : Spellings) {
      EXPECT_EQ(Resolved(std::string("C:\\many\\") + spelling), (many / spelling).string());
      FILE* file = RtOpen((std::string("C:\\MANY\\") + spelling).c_str(), "rb");
      ASSERT_NE(file, nullptr) << spelling;
      char text[8] = {};
      EXPECT_EQ(fread(text, 1, 4, file), 4u);
      EXPECT_STREQ(text, spelling);
      fclose(file);
    }
  }
  // Without an exact match the smallest spelling is taken; as the system
  // deletes them one by one, the next smallest.
  WriteHostFile(many / "x", "x");
  fs::remove(many / "abcd");
  for (const char* spelling : Spellings) {
    if (std::string(spelling) == "abcd") continue;
    EXPECT_EQ(Resolved("C:\\many\\abcd"), (many / spelling).string());
    EXPECT_EQ(DosDelete("C:\\many\\abcd"), (APIRET)NO_ERROR) << spelling;
    EXPECT_FALSE(fs::exists(many / spelling));
  }
  EXPECT_EQ(DosDelete("C:\\many\\ABCD"), (APIRET)ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Resolved("C:\\MANY\\X"), (many / "x").string());
}

// More directories than are kept indexed at once: those dropped are read
// again when they are next looked into, and the host's changes still show.
TEST_P(Lookup, MoreDirectoriesThanAreKeptIndexed) {
  const int count = 4200;
  ASSERT_EQ(DosCreateDir("C:\\wide", nullptr), (APIRET)NO_ERROR);
  for (int i = 0; i < count; ++i) {
    std::string dir = "C:\\wide\\Dir" + std::to_string(i);
    ASSERT_EQ(DosCreateDir(dir.c_str(), nullptr), (APIRET)NO_ERROR) << dir;
    FILE* file = RtOpen((dir + "\\Item.txt").c_str(), "wb");
    ASSERT_NE(file, nullptr) << dir;
    fclose(file);
  }
  WriteHostFile(Drive('C') / "wide" / "Dir0" / "Late.txt", "host");
  for (int i = 0; i < count; ++i) {
    std::string dir = "C:\\WIDE\\DIR" + std::to_string(i);
    EXPECT_EQ(Resolved(dir + "\\ITEM.TXT"), (Drive('C') / "wide" / ("Dir" + std::to_string(i)) / "Item.txt").string());
  }
  EXPECT_EQ(Resolved("C:\\WIDE\\DIR0\\LATE.TXT"), (Drive('C') / "wide" / "Dir0" / "Late.txt").string());
}

// More changes behind the system's back than the kernel keeps notes of:
// the notes that were lost must not leave names unfound or gone ones found.
TEST_P(Lookup, MoreHostChangesThanAreNoted) {
  std::ifstream limit("/proc/sys/fs/inotify/max_queued_events");
  long notes = 0;
  if (!(limit >> notes) || notes <= 0 || notes > 100000) GTEST_SKIP() << "no usable limit of queued notes";
  fs::path busy = Drive('C') / "busy";
  ASSERT_EQ(DosCreateDir("C:\\busy", nullptr), (APIRET)NO_ERROR);
  ASSERT_EQ(DosCreateDir("C:\\busy\\Gone", nullptr), (APIRET)NO_ERROR);
  EXPECT_EQ(Resolved("C:\\BUSY\\GONE"), (busy / "Gone").string());
  EXPECT_EQ(Resolved("C:\\BUSY\\N0"), (busy / "N0").string());
  for (long i = 0; i <= notes; ++i) {
    std::ofstream made(busy / ("n" + std::to_string(i)));
  }
  fs::remove(busy / "Gone");
  EXPECT_EQ(Resolved("C:\\BUSY\\N0"), (busy / "n0").string());
  EXPECT_EQ(Resolved("C:\\BUSY\\N" + std::to_string(notes)), (busy / ("n" + std::to_string(notes))).string());
  EXPECT_EQ(RtExists("C:\\BUSY\\GONE"), 0);
}

// A drive's directory is looked at once and kept: whatever the host then
// does to it or to the drive's entry must show at the next use.
TEST_P(Lookup, DrivesTheHostMovesAfterUse) {
  fs::path first = fs::path(dir) / "first", second = fs::path(dir) / "second";
  WriteHostFile(first / "Here.txt", "first");
  WriteHostFile(second / "Here.txt", "second");
  fs::create_directory_symlink(first, Drive('D'));
  EXPECT_EQ(Resolved("D:\\HERE.TXT"), (first / "Here.txt").string());
  // The drive's link is made to point elsewhere.
  fs::remove(Drive('D'));
  fs::create_directory_symlink(second, Drive('D'));
  EXPECT_EQ(Resolved("D:\\HERE.TXT"), (second / "Here.txt").string());
  // The directory the link points to goes.
  fs::remove_all(second);
  EXPECT_EQ(RtExists("D:\\HERE.TXT"), 0);
  EXPECT_EQ(DosCreateDir("D:\\New", nullptr), (APIRET)ERROR_NOT_READY);
  // A drive's own directory is moved away.
  EXPECT_EQ(RtExists("C:\\"), 1);
  fs::rename(Drive('C'), fs::path(dir) / "moved");
  EXPECT_EQ(DosCreateDir("C:\\New", nullptr), (APIRET)ERROR_INVALID_DRIVE);
  fs::rename(fs::path(dir) / "moved", Drive('C'));
  EXPECT_EQ(DosCreateDir("C:\\New", nullptr), (APIRET)NO_ERROR);
  // A drive's directory removed and made anew: a file made on the drive
  // lands in the new one, not in the removed one still held open.
  fs::path e = Drive('E');
  fs::create_directory(e);
  FILE* before = RtOpen("E:\\BEFORE.TXT", "wb");
  ASSERT_NE(before, nullptr);
  std::fclose(before);
  fs::remove_all(e);
  fs::create_directory(e);
  FILE* after = RtOpen("E:\\AFTER.TXT", "wb");
  ASSERT_NE(after, nullptr);
  std::fclose(after);
  EXPECT_TRUE(fs::exists(e / "AFTER.TXT"));
  // A drive this process mapped loses its directory.
  ASSERT_EQ(EmuMapDrive('X', first.c_str()), 1);
  EXPECT_EQ(Resolved("X:\\HERE.TXT"), (first / "Here.txt").string());
  fs::remove_all(first);
  EXPECT_EQ(DosCreateDir("X:\\New", nullptr), (APIRET)ERROR_NOT_READY);
  EmuMapDrive('X', nullptr);
}

// On a file system whose times are whole seconds, a file the host makes in
// the same second as the directory's last change leaves its times as they
// were; the name must be found all the same, and not be made a second time
// in another case.
TEST_P(Lookup, HostFilesMadeWithinOneTickOfTheDirectoryTimes) {
  emu::RoundDirTimesToSeconds(true);
  fs::path tick = Drive('C') / "tick";
  ASSERT_EQ(DosCreateDir("C:\\tick", nullptr), (APIRET)NO_ERROR);
  for (int i = 0; i < 200; ++i) {
    std::string name = "Late" + std::to_string(i);
    std::string os2 = "C:\\TICK\\LATE" + std::to_string(i);
    EXPECT_EQ(RtExists(os2.c_str()), 0) << name;
    WriteHostFile(tick / name, "host");
    EXPECT_EQ(Resolved(os2), (tick / name).string());
    FILE* file = RtOpen(os2.c_str(), "wb");
    ASSERT_NE(file, nullptr) << name;
    fclose(file);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(tick), fs::directory_iterator()), 200);
  emu::RoundDirTimesToSeconds(false);
}

// A watch hears of its own directory's names and of the directory itself
// moving, not of a directory above it moving away. A watched directory
// whose parents lost their watches (dropped at the bound, and made again
// unwatched once the watches ran out) is then checked by status too, or the
// host's new tree at the same path would show the old names.
TEST_P(Lookup, WatchedDirectoryBelowOnesThatLostTheirWatches) {
  if (!GetParam()) GTEST_SKIP() << "about watched directories";
  fs::path top = Drive('C') / "top", mid = top / "mid";
  WriteHostFile(mid / "Old.txt", "old");
  fs::create_directories(mid / "sub");
  EXPECT_EQ(Resolved("C:\\TOP\\MID\\OLD.TXT"), (mid / "Old.txt").string());
  // The same directory as a drive of its own, so that it is used after the
  // ones above it, which the bound then drops first.
  ASSERT_EQ(EmuMapDrive('X', mid.c_str()), 1);
  EXPECT_EQ(Resolved("X:\\OLD.TXT"), (mid / "Old.txt").string());
  emu::BoundDirIndexes(2, 1);
  EXPECT_EQ(Resolved("X:\\SUB\\NONE"), (mid / "sub" / "NONE").string());
  emu::BoundDirIndexes(0, 1);
  // Behind the system's back the whole tree is moved away and made anew.
  fs::rename(top, Drive('C') / "was");
  WriteHostFile(mid / "New.txt", "new");
  EXPECT_EQ(Resolved("C:\\TOP\\MID\\NEW.TXT"), (mid / "New.txt").string());
  EXPECT_EQ(RtExists("C:\\TOP\\MID\\NEW.TXT"), 1);
  EXPECT_EQ(RtExists("C:\\TOP\\MID\\OLD.TXT"), 0);
  EmuMapDrive('X', nullptr);
}

// A process that watched directories has removed every watch by the time
// its exit closes the descriptor, and the last close, which waits for the
// kernel's teardown, is a child's: one that holds nothing else, and ends
// once the process has.
TEST_P(Lookup, TheExitLeavesTheDescriptorsCloseToAChild) {
  if (!GetParam()) GTEST_SKIP() << "about watched directories";
  WriteHostFile(Drive('C') / "ending" / "Deep" / "File.txt", "x");
  // The dying process makes its own descriptor: it starts afresh, with a
  // system of its own.
  std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child, orphaned, becomes this process's to wait for.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  EXPECT_EXIT(
      {
        if (Resolved("C:\\ENDING\\DEEP\\FILE.TXT") != (Drive('C') / "ending" / "Deep" / "File.txt").string()) _exit(1);
        if (WatchesHeld() <= 0) _exit(2);
        ReportWatchesAtExit = dir;
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  int status = -1;
  EXPECT_GT(waitpid(-1, &status, 0), 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  prctl(PR_SET_CHILD_SUBREAPER, 0);
  GTEST_FLAG_SET(death_test_style, style);
}

// A child forked from a process shares its descriptor and watches: its
// exit, or its ending the watches before, leaves them to the parent.
TEST_P(Lookup, AForkedChildLeavesItsParentTheWatches) {
  if (!GetParam()) GTEST_SKIP() << "about watched directories";
  WriteHostFile(Drive('C') / "shared" / "File.txt", "x");
  EXPECT_EQ(Resolved("C:\\SHARED\\FILE.TXT"), (Drive('C') / "shared" / "File.txt").string());
  int held = WatchesHeld();
  ASSERT_GT(held, 0);
  // Forked as it stands, with the parent's descriptor.
  std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(std::exit(0), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(WatchesHeld(), held) << "after an exit";
  EXPECT_EXIT(
      {
        EmuWatchHostChanges(0);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(WatchesHeld(), held) << "after the watches ended";
  GTEST_FLAG_SET(death_test_style, style);
}

INSTANTIATE_TEST_SUITE_P(HostChanges, Lookup, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Watched" : "ByStatus"; });

}  // namespace
