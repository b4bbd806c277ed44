// Finding names without regard to case while the directory changes: through
// the system's own calls, and behind its back on the host. Every case runs
// its steps in order in a directory of its own below C:\, so what the system
// learnt of the directory at one step must still be true at the next.
#include <cstdio>
#include <vector>

#include "platform/dos.h"
#include "platform/runtime.h"
#include "testsystem.h"

namespace {

enum Action {
  HostFile,    // the host makes a file (path below the case's directory)
  HostDir,     // ... a directory
  HostRemove,  // ... removes an entry and what it holds
  HostRename,  // ... renames an entry (to: the new path)
  HostLinkOut, // ... makes a link that leaves the drive
  SysFile,     // the system makes a file (OS/2 path below the case's directory)
  SysDir,      // ... a directory
  SysDelete,   // ... deletes a file
  SysRmdir,    // ... removes a directory
  SysMove,     // ... moves an entry (to: the new OS/2 path)
  Expect,      // the path resolves to host (below the case's directory) and exists or not
  Refused,     // the path is refused
};

struct Step {
  Action action;
  const char* path;
  const char* to = "";    // HostRename, SysMove: the new name; Expect: the host path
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

// Every spelling of "abcd" as a host file, and how each looks up.
const char* const Spellings[] = {"ABCD", "ABCd", "ABcD", "ABcd", "AbCD", "AbCd", "AbcD", "Abcd",
                                 "aBCD", "aBCd", "aBcD", "aBcd", "abCD", "abCd", "abcD", "abcd"};

class Lookup : public TempSystem {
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
    }
  }
  void SetUp() override {
    TempSystem::SetUp();
    outside = MakeTempDir("tarven-outside");
    ASSERT_FALSE(outside.empty());
  }
  void TearDown() override {
    fs::remove_all(outside);
    TempSystem::TearDown();
  }
  std::string outside;
};

TEST_F(Lookup, NamesStayFoundWhileTheDirectoryChanges) {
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

TEST_F(Lookup, ManyNamesThatDifferOnlyInCase) {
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
TEST_F(Lookup, MoreDirectoriesThanAreKeptIndexed) {
  const int count = 1100;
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

}  // namespace
