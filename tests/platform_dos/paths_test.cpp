// Drives and OS/2 paths: resolution, confinement, current drive and
// directory, and the return codes of the directory and file calls.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/dos.h"
#include "platform/runtime.h"
#include "testsystem.h"

namespace {

// Checks how OS/2 paths turn into host paths and which return codes the directory, file and search
// calls give for them. Each test gets a new temporary system, changes it through the OS/2 calls or
// directly on the host, then compares the outcome with what the host file system holds. Resolution
// is observed through one helper that turns a refusal into a fixed text, so tables can compare
// strings. Many tables run in order on shared state, so a row may depend on what earlier rows made
// or left alone. A second fixture adds symbolic links to test confinement to a drive's directory.
std::string HostPathOf(const char* os2Path) {
  char host[4096];
  return EmuHostPath(os2Path, host, sizeof host) ? std::string(host) : std::string("(refused)");
}

class Paths : public TempSystem {
 protected:
  void SetUp() override {
    TempSystem::SetUp();
    // The mixed case matters: tests ask for this file in other spellings and expect this one back.
    // The text is read again after a move to show that the content went along.
    WriteHostFile(Drive('C') / "Apps" / "Sample" / "ReadMe.txt", "hello");
  }
  // The argument must be relative, because joining an absolute path with / would drop the drive's
  // directory.
  std::string C(const std::string& below) const { return (Drive('C') / below).string(); }
};

TEST_F(Paths, ResolveIgnoringCaseAndKeepTheCaseOfNewNames) {
  struct Case {
    const char* os2Path;
    const char* hostBelowC;
  } cases[] = {
      {"C:\\APPS\\SAMPLE\\README.TXT", "Apps/Sample/ReadMe.txt"},
      {"c:/apps/sample/readme.txt", "Apps/Sample/ReadMe.txt"},
      {"C:\\apps/Sample\\\\readme.TXT", "Apps/Sample/ReadMe.txt"},
      {"C:\\apps\\sample\\New File.Txt", "Apps/Sample/New File.Txt"},
      {"C:\\NewDir\\Deeper", "NewDir/Deeper"},
      {"C:\\apps\\.\\..\\APPS\\sample", "Apps/Sample"},
      {"C:\\..\\apps", "Apps"},  // '..' at the root once, twice and three times
      {"C:\\..\\..\\apps", "Apps"},
      {"C:\\..\\..\\..\\apps", "Apps"},
      {"C:\\apps\\sample\\..\\..\\..\\..\\x", "x"},
  };
  // Components that exist take the spelling on disk, and the rest keep the one typed. In the last
  // row two of the four '..' climb from Apps/Sample to the root, the other two stay there, and x
  // is added, giving "x".
  for (const Case& c : cases) EXPECT_EQ(HostPathOf(c.os2Path), C(c.hostBelowC)) << c.os2Path;
  // Compared with the drive itself, since C("") would end in a slash.
  EXPECT_EQ(HostPathOf("C:\\"), Drive('C').string());
}

TEST_F(Paths, ExactNameWinsOverOtherCaseVariants) {
  // This makes a directory "apps" beside "Apps", so the test needs a host file system that
  // distinguishes case. Both spellings then match when case is ignored, and only the exact one
  // decides.
  WriteHostFile(Drive('C') / "apps" / "other.txt", "second variant of Apps");
  EXPECT_EQ(HostPathOf("C:\\apps\\other.txt"), C("apps/other.txt"));
  EXPECT_EQ(HostPathOf("C:\\Apps\\Sample"), C("Apps/Sample"));
}

TEST_F(Paths, ForbiddenCharactersAreRefusedEverywhere) {
  // The \x01 escape ends at z, which is no hex digit, and "\there" holds a tab followed by "here".
  // The last name and x:y have a colon beyond the one after the drive letter.
  const char* names[] = {"C:\\a<b", "C:\\a>b", "C:\\a|b", "C:\\a\"b", "C:\\apps\\x:y",
                         "C:\\a\x01z", "C:\\tab\there", "a?b", "a*b", "C:\\ok\\C:"};
  for (const char* name : names) {
    EXPECT_EQ(HostPathOf(name), "(refused)") << name;
    EXPECT_EQ(DosCreateDir(name, nullptr), (APIRET)ERROR_INVALID_NAME) << name;
    // Cleared first so that the value checked below can only come from this open.
    errno = 0;
    EXPECT_EQ(RtOpen(name, "wb"), nullptr) << name;
    EXPECT_EQ(errno, EINVAL) << name;
  }
}

// The names a search finds in turn, "/" after a directory; the return code
// of the first call that gave none.
std::string Found(const char* pattern, ULONG attributes, APIRET* end) {
  // Asks for a new search handle. The value also serves as the mark, further down, that no search
  // was opened.
  HDIR search = HDIR_CREATE;
  // Room for two entries, so a listing of three has to continue through DosFindNext.
  FILEFINDBUF3 found[2];
  ULONG count = 2;
  std::vector<std::string> names;
  APIRET rc = DosFindFirst(pattern, &search, attributes, found, sizeof found, &count, FIL_STANDARD);
  while (rc == NO_ERROR) {
    for (ULONG i = 0; i < count; ++i)
      names.push_back(std::string(found[i].achName, found[i].cchName) +
                      (found[i].attrFile & FILE_DIRECTORY ? "/" : ""));
    // The count goes in as the room available and comes back as the number found, so it must be
    // set again before each call.
    count = 2;
    rc = DosFindNext(search, found, sizeof found, &count);
  }
  *end = rc;
  if (search != HDIR_CREATE) {
    EXPECT_EQ(DosFindClose(search), (APIRET)NO_ERROR);
  }
  // Host directory order is not fixed, so the names are sorted. Sorting is by byte, which puts
  // capitals first: "Doc/ ReadMe.txt b.TXT ", with a space after the last name too.
  std::sort(names.begin(), names.end());
  std::string joined;
  for (const std::string& name : names) joined += name + " ";
  return joined;
}

TEST_F(Paths, SearchesListMatchingEntriesIgnoringCase) {
  WriteHostFile(Drive('C') / "Apps" / "Sample" / "Doc" / "a.txt", "a");
  WriteHostFile(Drive('C') / "Apps" / "Sample" / "b.TXT", "b");
  // FILE_DIRECTORY adds directories to the ordinary files and does not limit the search to them. A
  // pattern that matches nothing in an existing directory ends with ERROR_NO_MORE_FILES, while a
  // directory that is absent or is really a file gives ERROR_PATH_NOT_FOUND.
  struct Case {
    const char* pattern;
    ULONG attributes;
    const char* found;
    APIRET end;
  } cases[] = {
      {"C:\\apps\\sample\\*", FILE_DIRECTORY, "Doc/ ReadMe.txt b.TXT ", ERROR_NO_MORE_FILES},
      {"C:\\apps\\sample\\*", FILE_NORMAL, "ReadMe.txt b.TXT ", ERROR_NO_MORE_FILES},
      {"c:/APPS/SAMPLE/*.txt", FILE_NORMAL, "ReadMe.txt b.TXT ", ERROR_NO_MORE_FILES},
      {"C:\\apps\\sample\\?.txt", FILE_NORMAL, "b.TXT ", ERROR_NO_MORE_FILES},
      {"C:\\apps\\sample\\none*", FILE_DIRECTORY, "", ERROR_NO_MORE_FILES},
      {"C:\\*", FILE_DIRECTORY, "Apps/ CONFIG.SYS OS2/ ", ERROR_NO_MORE_FILES},
      {"C:\\nowhere\\*", FILE_DIRECTORY, "", ERROR_PATH_NOT_FOUND},
      {"C:\\apps\\sample\\readme.txt\\*", FILE_DIRECTORY, "", ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    APIRET end = 0;
    EXPECT_EQ(Found(c.pattern, c.attributes, &end), c.found) << c.pattern;
    EXPECT_EQ(end, c.end) << c.pattern;
  }
  HDIR search = HDIR_CREATE;
  FILEFINDBUF3 found;
  ULONG count = 1;
  EXPECT_EQ(DosFindNext(12345, &found, sizeof found, &count), (APIRET)ERROR_INVALID_HANDLE);
  // One byte less than a whole entry is too small even for a single result.
  EXPECT_EQ(DosFindFirst("C:\\*", &search, 0, &found, sizeof found - 1, &count, FIL_STANDARD),
            (APIRET)ERROR_BUFFER_OVERFLOW);
}

TEST_F(Paths, TooLongPathsAndNamesAreRefused) {
  // 3 + 120 + 1 + 140 = 264 characters, too long as a whole although each name is below 256. The
  // parent does not exist either, yet the length decides the return code.
  std::string longPath = "C:\\" + std::string(120, 'a') + "\\" + std::string(140, 'b');
  EXPECT_EQ(DosCreateDir(longPath.c_str(), nullptr), (APIRET)ERROR_FILENAME_EXCED_RANGE);
  // 3 + 256 = 259 characters would fit as a path, so it is the limit of 255 for one name that
  // refuses this.
  std::string longName = "C:\\" + std::string(256, 'n');
  EXPECT_EQ(DosCreateDir(longName.c_str(), nullptr), (APIRET)ERROR_FILENAME_EXCED_RANGE);
  std::string fits = "C:\\" + std::string(255, 'n');
  EXPECT_EQ(DosCreateDir(fits.c_str(), nullptr), (APIRET)NO_ERROR);
  // 259 characters in all, separators counted, fit; 260 do not.
  std::string parent = "C:\\" + std::string(120, 'a');
  // The parent must exist, or the fitting child below would fail for want of it. The lengths are 3
  // + 120 + 1 + 135 = 259 and, with 136, 260.
  ASSERT_EQ(DosCreateDir(parent.c_str(), nullptr), (APIRET)NO_ERROR);
  EXPECT_EQ(DosCreateDir((parent + "\\" + std::string(135, 'b')).c_str(), nullptr), (APIRET)NO_ERROR);
  EXPECT_EQ(DosCreateDir((parent + "\\" + std::string(136, 'c')).c_str(), nullptr),
            (APIRET)ERROR_FILENAME_EXCED_RANGE);
}

class Links : public Paths {
 protected:
  void SetUp() override {
    Paths::SetUp();
    outside = MakeTempDir("tarven-outside");
    fs::create_directory_symlink(outside, Drive('C') / "out");
    fs::create_directory_symlink(Drive('C') / "Apps", Drive('C') / "in");
    // A relative target counts from the directory holding the link, so from Apps it leads past the
    // drive's directory to the one above.
    fs::create_directory_symlink("../..", Drive('C') / "Apps" / "up");
    // The target does not exist. Opening the link for writing would create it outside if the link
    // were followed.
    fs::create_symlink(outside + "/made-through-link", Drive('C') / "dangling");
    // A sibling of the drive's directory whose name begins with the drive
    // directory's name: inside by a plain prefix test, outside in truth.
    sibling = Drive('C').string() + "-sibling";
    fs::create_directory(sibling);
    fs::create_directory_symlink(sibling, Drive('C') / "sib");
  }
  void TearDown() override {
    // This directory lies outside the system's tree, and removing that tree deletes only the link
    // to it, so it needs its own removal.
    fs::remove_all(outside);
    fs::remove_all(sibling);
    Paths::TearDown();
  }
  std::string outside;
  std::string sibling;
};

TEST_F(Links, LinksInsideTheDriveAreFollowed) {
  EXPECT_EQ(RtIsDir("C:\\IN\\SAMPLE"), 1);
  FILE* file = RtOpen("C:\\in\\sample\\readme.txt", "rb");
  ASSERT_NE(file, nullptr);
  fclose(file);
}

TEST_F(Links, LinksThatLeaveTheDriveAreRefused) {
  const char* escapes[] = {"C:\\out",     "C:\\out\\new.txt", "C:\\apps\\up", "C:\\apps\\UP\\x",
                           "C:\\dangling", "C:\\sib",          "C:\\sib\\x"};
  for (const char* path : escapes) {
    EXPECT_EQ(HostPathOf(path), "(refused)") << path;
    EXPECT_EQ(RtOpen(path, "wb"), nullptr) << path;
    // A link that leaves the drive gives ERROR_ACCESS_DENIED for anything below it, not the
    // ERROR_PATH_NOT_FOUND of a parent that does not exist.
    EXPECT_EQ(DosCreateDir((std::string(path) + "\\d").c_str(), nullptr), (APIRET)ERROR_ACCESS_DENIED) << path;
    EXPECT_EQ(RtExists(path), 0) << path;
  }
  // Return codes alone would not show a file made before the refusal, so both targets must still
  // be empty.
  EXPECT_TRUE(fs::is_empty(outside));
  EXPECT_TRUE(fs::is_empty(sibling));
}

TEST_F(Links, ADriveItselfMayBeALinkToAnyHostDirectory) {
  // Confinement starts where the drive's own link leads, so '..' at the root of D stays in that
  // directory. The comparison below works because MakeTempDir returns a canonical path.
  fs::create_directory_symlink(outside, Drive('D'));
  ASSERT_EQ(DosCreateDir("D:\\Made", nullptr), (APIRET)NO_ERROR);
  EXPECT_TRUE(fs::is_directory(fs::path(outside) / "Made"));
  EXPECT_EQ(HostPathOf("D:\\..\\.."), outside);
}

TEST_F(Paths, CurrentDriveAndDirectoryGuideRelativePaths) {
  ULONG drive = 0, map = 0;
  ASSERT_EQ(DosQueryCurrentDisk(&drive, &map), (APIRET)NO_ERROR);
  EXPECT_EQ(drive, 3u);  // the boot drive
  // Drives are numbered from 1 for A, while the map gives A bit 0, so C is number 3 and bit 2.
  EXPECT_EQ(map, 1u << 2);
  EXPECT_EQ(HostPathOf("apps"), C("Apps"));

  ASSERT_EQ(DosSetCurrentDir("c:\\apps\\SAMPLE"), (APIRET)NO_ERROR);
  char buffer[64];
  ULONG length = sizeof buffer;
  ASSERT_EQ(DosQueryCurrentDir(0, buffer, &length), (APIRET)NO_ERROR);
  EXPECT_STREQ(buffer, "Apps\\Sample");  // as the disk spells it
  EXPECT_EQ(HostPathOf("readme.txt"), C("Apps/Sample/ReadMe.txt"));
  EXPECT_EQ(HostPathOf("..\\Other"), C("Apps/Other"));
  EXPECT_EQ(HostPathOf("\\Top"), C("Top"));
  // Without a backslash after the colon the path starts at that drive's current directory, not at
  // its root.
  EXPECT_EQ(HostPathOf("C:Sub"), C("Apps/Sample/Sub"));

  length = 5;
  EXPECT_EQ(DosQueryCurrentDir(3, buffer, &length), (APIRET)ERROR_BUFFER_OVERFLOW);
  // "Apps\Sample" has 11 characters, and the terminating zero makes 12. The call reports the size
  // needed when the buffer is too short.
  EXPECT_EQ(length, 12u);
  EXPECT_EQ(DosSetCurrentDir("C:\\apps\\sample\\readme.txt"), (APIRET)ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(DosSetCurrentDir("C:\\nowhere"), (APIRET)ERROR_PATH_NOT_FOUND);
}

TEST_F(Paths, EachDriveKeepsItsOwnCurrentDirectory) {
  std::string other = MakeTempDir("tarven-d");
  ASSERT_EQ(EmuMapDrive('D', other.c_str()), 1);
  fs::create_directory(fs::path(other) / "Work");
  ASSERT_EQ(DosSetCurrentDir("C:\\Apps"), (APIRET)NO_ERROR);
  ASSERT_EQ(DosSetCurrentDir("D:\\work"), (APIRET)NO_ERROR);
  ASSERT_EQ(DosSetDefaultDisk(4), (APIRET)NO_ERROR);
  EXPECT_EQ(HostPathOf("file"), other + "/Work/file");
  EXPECT_EQ(HostPathOf("C:file"), C("Apps/file"));
  ULONG drive = 0, map = 0;
  DosQueryCurrentDisk(&drive, &map);
  EXPECT_EQ(drive, 4u);
  EXPECT_EQ(map, (1u << 2) | (1u << 3));
  // Z has no directory here. Zero is no drive number for this call, although DosQueryCurrentDir
  // takes it as the current drive.
  EXPECT_EQ(DosSetDefaultDisk(26), (APIRET)ERROR_INVALID_DRIVE);
  EXPECT_EQ(DosSetDefaultDisk(0), (APIRET)ERROR_INVALID_DRIVE);
  EmuUseSystem(dir.c_str());  // forgets D and the current directories
  EXPECT_EQ(HostPathOf("file"), C("file"));
  EXPECT_EQ(HostPathOf("D:\\file"), "(refused)");
  fs::remove_all(other);
}

TEST_F(Paths, CreateDirSucceedsOnlyWhenItMadeTheDirectory) {
  // An existing entry of either kind gives ERROR_ACCESS_DENIED, and a parent that is absent or a
  // file gives ERROR_PATH_NOT_FOUND.
  struct Case {
    const char* path;
    APIRET expected;
  } cases[] = {
      {"C:\\Made", NO_ERROR},
      {"C:\\MADE", ERROR_ACCESS_DENIED},  // made by the line above
      {"C:\\apps", ERROR_ACCESS_DENIED},
      {"C:\\apps\\sample\\readme.txt", ERROR_ACCESS_DENIED},
      {"C:\\missing\\child", ERROR_PATH_NOT_FOUND},
      {"C:\\apps\\sample\\readme.txt\\sub", ERROR_PATH_NOT_FOUND},
      {"C:\\", ERROR_ACCESS_DENIED},
      {"Q:\\dir", ERROR_INVALID_DRIVE},
  };
  for (const Case& c : cases) EXPECT_EQ(DosCreateDir(c.path, nullptr), c.expected) << c.path;
  EXPECT_TRUE(fs::is_directory(Drive('C') / "Made"));
  EXPECT_FALSE(fs::exists(Drive('C') / "missing"));
}

TEST_F(Paths, DeleteDirRemovesOnlyEmptyDirectoriesThatAreNotCurrent) {
  fs::create_directories(Drive('C') / "Empty");
  fs::create_directories(Drive('C') / "Busy" / "Inner");
  // Inner is empty, so being the current directory is the only reason left to refuse its deletion.
  ASSERT_EQ(DosSetCurrentDir("C:\\busy\\inner"), (APIRET)NO_ERROR);
  struct Case {
    const char* path;
    APIRET expected;
  } cases[] = {
      {"C:\\apps", ERROR_ACCESS_DENIED},  // not empty
      {"C:\\apps\\sample\\readme.txt", ERROR_ACCESS_DENIED},
      {"C:\\busy\\INNER", ERROR_CURRENT_DIRECTORY},
      {"C:\\nothing", ERROR_PATH_NOT_FOUND},
      {"C:\\", ERROR_ACCESS_DENIED},
      {"C:\\empty", NO_ERROR},
  };
  for (const Case& c : cases) EXPECT_EQ(DosDeleteDir(c.path), c.expected) << c.path;
  EXPECT_FALSE(fs::exists(Drive('C') / "Empty"));
  EXPECT_TRUE(fs::exists(Drive('C') / "Apps" / "Sample" / "ReadMe.txt"));
}

TEST_F(Paths, MoveNeverReplacesAnExistingEntry) {
  WriteHostFile(Drive('C') / "CONFIG.NST", "older backup");
  EXPECT_EQ(DosMove("C:\\CONFIG.SYS", "C:\\config.nst"), (APIRET)ERROR_ACCESS_DENIED);
  EXPECT_EQ(ReadHostFile(Drive('C') / "CONFIG.NST"), "older backup");
  EXPECT_FALSE(ReadHostFile(Drive('C') / "CONFIG.SYS").empty());

  // Frees the name, so that the same move can now succeed.
  ASSERT_EQ(DosDelete("C:\\CONFIG.NST"), (APIRET)NO_ERROR);
  std::string config = ReadHostFile(Drive('C') / "CONFIG.SYS");
  ASSERT_EQ(DosMove("c:\\config.sys", "C:\\CONFIG.NST"), (APIRET)NO_ERROR);
  EXPECT_EQ(ReadHostFile(Drive('C') / "CONFIG.NST"), config);
  EXPECT_FALSE(fs::exists(Drive('C') / "CONFIG.SYS"));
}

TEST_F(Paths, MoveAndDeleteReturnCodes) {
  std::string other = MakeTempDir("tarven-d");
  EmuMapDrive('D', other.c_str());
  // The last row moves the file that earlier rows name as their source, so it must come after
  // them. The deletions below rely on its result, Moved.txt.
  struct Case {
    const char* from;
    const char* to;
    APIRET expected;
  } moves[] = {
      {"C:\\nothing", "C:\\x", ERROR_FILE_NOT_FOUND},
      {"C:\\no\\thing", "C:\\x", ERROR_PATH_NOT_FOUND},
      {"C:\\apps\\sample\\readme.txt", "D:\\readme.txt", ERROR_NOT_SAME_DEVICE},
      {"C:\\apps\\sample\\readme.txt", "C:\\none\\readme.txt", ERROR_PATH_NOT_FOUND},
      {"C:\\apps", "C:\\apps\\sample\\apps", ERROR_ACCESS_DENIED},
      {"C:\\apps\\sample\\readme.txt", "C:\\apps\\Moved.txt", NO_ERROR},
  };
  for (const Case& c : moves) EXPECT_EQ(DosMove(c.from, c.to), c.expected) << c.from << " -> " << c.to;
  EXPECT_EQ(ReadHostFile(Drive('C') / "Apps" / "Moved.txt"), "hello");

  struct Delete {
    const char* path;
    APIRET expected;
  } deletes[] = {
      {"C:\\apps", ERROR_ACCESS_DENIED},
      {"C:\\apps\\gone.txt", ERROR_FILE_NOT_FOUND},
      {"C:\\gone\\gone.txt", ERROR_PATH_NOT_FOUND},
      {"C:\\APPS\\MOVED.TXT", NO_ERROR},
  };
  for (const Delete& d : deletes) EXPECT_EQ(DosDelete(d.path), d.expected) << d.path;
  EXPECT_FALSE(fs::exists(Drive('C') / "Apps" / "Moved.txt"));
  fs::remove_all(other);
}

TEST_F(Paths, CaseOnlyRenameTakesTheNewSpelling) {
  // The new name, ignoring case, finds the source itself. That must not count as an existing entry
  // in the way, as a different file would.
  ASSERT_EQ(DosMove("C:\\apps\\sample\\readme.txt", "C:\\apps\\sample\\README.TXT"), (APIRET)NO_ERROR);
  EXPECT_TRUE(fs::exists(Drive('C') / "Apps" / "Sample" / "README.TXT"));
  EXPECT_FALSE(fs::exists(Drive('C') / "Apps" / "Sample" / "ReadMe.txt"));
}

TEST_F(Paths, MissingDrivesAndDrivesWithoutTheirDirectory) {
  // A link to nowhere makes E a drive that is known but not ready, whereas Z has no entry at all.
  // The two give different return codes.
  fs::create_directory_symlink(fs::path(dir) / "no-such-dir", Drive('E'));
  EXPECT_EQ(DosCreateDir("Z:\\x", nullptr), (APIRET)ERROR_INVALID_DRIVE);
  EXPECT_EQ(DosCreateDir("E:\\x", nullptr), (APIRET)ERROR_NOT_READY);
  EXPECT_EQ(RtOpen("Z:\\x", "wb"), nullptr);
  EXPECT_EQ(RtExists("E:\\"), 0);
  FSALLOCATE space;
  EXPECT_NE(DosQueryFSInfo(26, FSIL_ALLOC, &space, sizeof space), (APIRET)NO_ERROR);
  EXPECT_NE(DosQueryFSInfo(5, FSIL_ALLOC, &space, sizeof space), (APIRET)NO_ERROR);
  EXPECT_EQ(DosSetDefaultDisk(5), (APIRET)NO_ERROR);  // the drive is there, only not ready
  // The path names no drive, so it reaches E only because the line above made E the default.
  EXPECT_EQ(DosSetCurrentDir("\\"), (APIRET)ERROR_NOT_READY);
}

}  // namespace
