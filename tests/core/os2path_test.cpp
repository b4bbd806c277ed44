// The one spelling of an OS/2 path.
#include <gtest/gtest.h>

#include <string>

#include "core/destinationcheck.h"
#include "core/os2path.h"

namespace {

struct SpellingCase {
  const char* path;
  int kind;
  const char* spelling;  // keeping case
};

const SpellingCase Spellings[] = {
    {"C:\\APPS\\SAMPLE", PathAbsolute, "C:\\APPS\\SAMPLE"},
    {"c:/apps/Sample", PathAbsolute, "C:\\apps\\Sample"},
    {"C:\\APPS\\..\\SAMPLE", PathAbsolute, "C:\\SAMPLE"},
    {"C:\\.\\SAMPLE", PathAbsolute, "C:\\SAMPLE"},
    {"C:\\\\CONFIG.SYS", PathAbsolute, "C:\\CONFIG.SYS"},
    {"C:\\CONFIG.SYS\\", PathAbsolute, "C:\\CONFIG.SYS"},
    {"C:\\CONFIG.SYS. . ", PathAbsolute, "C:\\CONFIG.SYS"},
    {"C:\\APPS.\\SAMPLE \\x", PathAbsolute, "C:\\APPS\\SAMPLE\\x"},
    {"C:\\..\\..\\OS2", PathAbsolute, "C:\\OS2"},  // nothing above the root
    {"C:\\A\\B\\..\\..\\..\\C", PathAbsolute, "C:\\C"},
    {"C:\\", PathAbsolute, "C:\\"},
    {"C:/", PathAbsolute, "C:\\"},
    {"C:\\...\\X", PathAbsolute, "C:\\X"},  // a name of dots only is no name
    {"C:SAMPLE", PathRelative, "C:SAMPLE"},
    {"C:", PathRelative, "C:"},
    {"SAMPLE\\.\\doc//readme.txt", PathRelative, "SAMPLE\\doc\\readme.txt"},
    {"..\\X", PathRelative, "..\\X"},
    {"A\\..\\..\\X", PathRelative, "..\\X"},
    {"..\\..\\X", PathRelative, "..\\..\\X"},  // one ".." never takes back another
    {"\\APPS", PathRelative, "\\APPS"},  // the root of whatever drive is current
    {"", PathRelative, ""},
    {"1:\\X", PathRelative, "1:\\X"},
};

TEST(CanonicalPath, SpellsEveryFormOfANameOneWay) {
  for (const SpellingCase& c : Spellings) {
    char out[64];
    EXPECT_EQ(CanonicalPath(c.path, AsciiCodePage, 0, out, sizeof out), c.kind) << c.path;
    EXPECT_STREQ(out, c.spelling) << c.path;
  }
}

TEST(CanonicalPath, FoldsCaseForComparing) {
  char out[64];
  EXPECT_EQ(CanonicalPath("c:\\Apps\\sample.exe", AsciiCodePage, 1, out, sizeof out), PathAbsolute);
  EXPECT_STREQ(out, "C:\\APPS\\SAMPLE.EXE");
  EXPECT_TRUE(SameOs2Path("C:\\\\config.sys", "C:\\CONFIG.SYS", AsciiCodePage));
  EXPECT_TRUE(SameOs2Path("c:/os2/install/tarvix.log.", "C:\\OS2\\INSTALL\\TARVIX.LOG", AsciiCodePage));
  EXPECT_FALSE(SameOs2Path("C:\\CONFIG.SYS", "D:\\CONFIG.SYS", AsciiCodePage));
  EXPECT_FALSE(SameOs2Path("C:CONFIG.SYS", "C:\\CONFIG.SYS", AsciiCodePage));
  EXPECT_TRUE(SameOs2Path("<wp_desktop>", "<WP_DESKTOP>", AsciiCodePage));
}

// A code page's letters have a case too: käse and KÄSE in 850, łódź and
// ŁÓDŹ in 852. The same bytes stand for other letters in another page, and
// without a code page only ASCII letters fold.
TEST(CanonicalPath, FoldsTheCodePagesLetters) {
  struct Case {
    const char* a;
    const char* b;
    unsigned codePage;
    bool same;
  } cases[] = {
      {"C:\\k\x84se", "c:\\K\x8eSE", 850, true},
      {"C:\\\x88\xa2" "d\xab", "C:\\\x9d\xe0" "D\x8d", 852, true},
      {"C:\\k\x84se", "c:\\K\x8eSE", AsciiCodePage, false},
      {"C:\\\x88", "C:\\\x9d", 850, false},  // ê and Ø are no pair in 850
      {"C:\\\xe1", "C:\\SS", 850, false},     // ß has no capital of its own
  };
  for (const Case& c : cases) EXPECT_EQ(SameOs2Path(c.a, c.b, c.codePage), c.same) << c.a << " " << c.codePage;
}

TEST(CanonicalPath, ASpellingThatDoesNotFitIsNone) {
  char out[8];
  EXPECT_EQ(CanonicalPath("C:\\APPS\\SAMPLE", AsciiCodePage, 0, out, sizeof out), PathTooLong);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(CanonicalPath("C:\\APP\\..", AsciiCodePage, 0, out, sizeof out), PathAbsolute) << "what is taken back";
  EXPECT_STREQ(out, "C:\\");
  EXPECT_EQ(CanonicalPath("C:\\APPS", AsciiCodePage, 0, out, sizeof out), PathAbsolute);
  EXPECT_EQ(CanonicalPath("C:\\APPSX", AsciiCodePage, 0, out, sizeof out), PathTooLong) << "the zero needs room";
}

}  // namespace

#include "core/os2names.h"
#include "core/installstate.h"
#include "core/systemfiles.h"

namespace {

TEST(NameFault, DevicesAndCutNamesInAnyStep) {
  const char* const refused[] = {"CON",      "nul",        "COM1",      "CLOCK$", "KBD$",      "SCREEN$",
                                 "LPT1",     "PRN.TXT",    "aux.x.y",   "lpt9",   "DOC\\CON",  "con\\readme.txt",
                                 "a/Com3.c", "name.",      "name ",     "DOC.\\x", "d\\e. ",    "NUL .txt"};
  const char* const accepted[] = {"CONFIG.SYS", "CONSOLE", "COM",   "COM10", "LPT0",  "COM1X.TXT",
                                  "NULL",       "a.b",     "doc\\readme.txt", ".\\x", "..\\x", "SCREEN"};
  for (const char* name : refused) EXPECT_NE(NameFault(name), nullptr) << name;
  for (const char* name : accepted) EXPECT_EQ(NameFault(name), nullptr) << name << ": " << NameFault(name);
  EXPECT_STREQ(NameFault("DOC\\PRN.TXT"), "PRN.TXT names a device");
}

TEST(SystemFiles, InEverySpelling) {
  for (const char* path : {"C:\\CONFIG.SYS", "c:\\\\config.sys", "C:\\CONFIG.SYS\\", "C:/config.sys.",
                           "C:\\APPS\\..\\CONFIG.NST", "C:\\OS2\\INSTALL\\TARVIX.LOG", "c:\\os2\\.\\install\\tarvix.log "})
    EXPECT_TRUE(IsSystemFile(path)) << path;
  for (const char* path : {"C:\\APP\\CONFIG.SYS", "D:\\CONFIG.SYS", "C:CONFIG.SYS", "C:\\CONFIG.SYS~KEPT"})
    EXPECT_FALSE(IsSystemFile(path)) << path;
  EXPECT_TRUE(IsSystemFileBelowRoot("config.sys"));
  EXPECT_TRUE(IsSystemFileBelowRoot("OS2/INSTALL/TARVIX.LOG"));
  EXPECT_FALSE(IsSystemFileBelowRoot("APP\\CONFIG.SYS"));
}

// The boot drive is learnt after the files were first asked about: the
// files are then those of the boot drive, and no longer those of C:.
TEST(SystemFiles, FollowTheBootDrive) {
  EXPECT_TRUE(IsSystemFile("C:\\CONFIG.SYS"));
  char* const paths[] = {ConfigSysPath, ConfigBackupPath, LogPath};
  for (char* path : paths) path[0] = 'E';
  EXPECT_TRUE(IsSystemFile("e:\\config.sys"));
  EXPECT_TRUE(IsSystemFile("E:\\CONFIG.NST"));
  EXPECT_TRUE(IsSystemFile("E:\\OS2\\INSTALL\\TARVIX.LOG"));
  EXPECT_FALSE(IsSystemFile("C:\\CONFIG.SYS"));
  EXPECT_FALSE(IsSystemFile("C:\\OS2\\INSTALL\\TARVIX.LOG"));
  for (char* path : paths) path[0] = 'C';
  EXPECT_TRUE(IsSystemFile("C:\\CONFIG.SYS"));
  EXPECT_FALSE(IsSystemFile("E:\\CONFIG.SYS"));
}

// A destination is judged by its one spelling: the longest that leaves room
// for a file below it is taken, one character more is not.
TEST(DestinationCheck, JudgesTheSpellingAndTheLongestThatFits) {
  std::string longest = "C:\\" + std::string(LongestDestination - 3, 'D');
  struct Case {
    std::string path;
    int fault;
  } cases[] = {
      {longest, DestinationUsable},
      {longest + "E", DestinationTooLong},
      {longest + "\\.\\", DestinationUsable},  // its spelling is no longer
      {"C:APPS", DestinationRelative},
      {"C:\\APPS?", DestinationForbidden},
      {"C:\\CON\\APPS", DestinationDevice},
      {"c:/apps/nul", DestinationDevice},
      {"C:\\APPS\\lpt1.dir\\", DestinationDevice},  // with an extension too
      {"C:\\APPS\\AUX \\X", DestinationDevice},     // blanks before the dot are cut
      {"C:\\CONFIG\\COM10\\LPT0", DestinationUsable},
  };
  for (const Case& c : cases) {
    char out[512];
    EXPECT_EQ(CheckDestination(c.path.c_str(), out, sizeof out), c.fault) << c.path;
  }
}

}  // namespace
