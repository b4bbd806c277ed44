// A system's code page: its OS/2 names are the host's UTF-8 names one to
// one, their letters folded as the code page folds them; a system that has
// none keeps names as bytes.
#include <algorithm>
#include <vector>

#include "platform/dos.h"
#include "platform/runtime.h"
#include "testsystem.h"

namespace {

std::string HostPathOf(const char* os2Path) {
  char host[4096];
  return EmuHostPath(os2Path, host, sizeof host) ? std::string(host) : std::string("(refused)");
}

// The OS/2 names a search of the pattern finds, sorted, each behind a blank.
std::string Found(const char* pattern) {
  HDIR search = HDIR_CREATE;
  FILEFINDBUF3 found;
  ULONG count = 1;
  std::vector<std::string> names;
  for (APIRET rc = DosFindFirst(pattern, &search, FILE_DIRECTORY, &found, sizeof found, &count, FIL_STANDARD);
       rc == NO_ERROR; count = 1, rc = DosFindNext(search, &found, sizeof found, &count))
    names.push_back(std::string(found.achName, found.cchName));
  if (search != HDIR_CREATE) DosFindClose(search);
  std::sort(names.begin(), names.end());
  std::string joined;
  for (const std::string& name : names) joined += " " + name;
  return joined;
}

bool MakeFile(const char* os2Path) {
  FILE* made = RtOpen(os2Path, "wb");
  return made && fclose(made) == 0;
}

class CodePageSystem : public TempSystem {
 protected:
  void MakeSystem(int withCodePage, unsigned codePage) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_EQ(EmuInitSystemInCodePage(dir.c_str(), 'C', codePage), 1);
    // A system made before code pages were kept has no such line.
    if (!withCodePage) WriteHostFile(fs::path(dir) / "system.conf", "boot=C\n");
    EmuUseSystem(dir.c_str());
  }
  std::string C(const std::string& below) const { return (Drive('C') / below).string(); }
};

TEST_F(CodePageSystem, NamesAreTheHostsUtf8AndFoldByTheCodePage) {
  MakeSystem(1, 850);
  // "K\x8eSE" is KÄSE in 850; the host holds it in UTF-8.
  ASSERT_TRUE(MakeFile("C:\\K\x8eSE.TXT"));
  EXPECT_TRUE(fs::exists(Drive('C') / "K\u00c4SE.TXT"));
  struct Case {
    const char* os2Path;
    std::string host;
  } cases[] = {
      {"C:\\k\x84se.txt", C("K\u00c4SE.TXT")},             // käse.txt: one name with KÄSE.TXT
      {"C:\\K\x84SE.TXT", C("K\u00c4SE.TXT")},
      {"C:\\\x9d" "DIR\\f\x81r", C("\u00d8DIR/f\u00fcr")},  // new names keep their case
  };
  for (const Case& c : cases) EXPECT_EQ(HostPathOf(c.os2Path), c.host) << c.os2Path;

  // A host name the code page cannot spell is no OS/2 name.
  WriteHostFile(Drive('C') / "\u5c0f.txt", "x");
  WriteHostFile(Drive('C') / "\u0141\u00f3d\u017a", "x");
  EXPECT_EQ(Found("C:\\*.TXT"), " K\x8eSE.TXT");
}

TEST_F(CodePageSystem, AnotherCodePageSpellsTheSameBytesOtherwise) {
  MakeSystem(1, 852);
  WriteHostFile(Drive('C') / "\u0141\u00f3d\u017a", "x");
  EXPECT_EQ(Found("C:\\\x9d*"), " \x9d\xa2" "d\xab");
  EXPECT_EQ(HostPathOf("C:\\\x88\xa2" "D\x8d"), C("\u0141\u00f3d\u017a")) << "ł is Ł, ź is Ź";
}

TEST_F(CodePageSystem, ASystemWithoutOneKeepsTheBytes) {
  MakeSystem(0, 850);
  ASSERT_TRUE(MakeFile("C:\\K\x8eSE.TXT"));
  EXPECT_TRUE(fs::exists(Drive('C') / "K\x8eSE.TXT"));
  EXPECT_EQ(HostPathOf("C:\\k\x84se.txt"), C("k\x84se.txt")) << "only ASCII letters have a case";
  // Init again keeps it without a code page.
  ASSERT_EQ(EmuInitSystemInCodePage(dir.c_str(), 'C', 850), 1);
  EXPECT_EQ(ReadHostFile(fs::path(dir) / "system.conf").find("codepage"), std::string::npos);
}

// A tool's drive of its own, with no system made: names stay bytes, and
// asking for the code page makes no system.
TEST_F(CodePageSystem, AMappedDriveWithoutASystemKeepsBytesAndMakesNone) {
  std::string none = dir + "/none";
  fs::create_directories(dir + "/host");
  EmuUseSystem(none.c_str());
  ASSERT_EQ(EmuMapDrive('X', (dir + "/host").c_str()), 1);
  EXPECT_EQ(HostPathOf("X:\\f\x81r"), dir + "/host/f\x81r");
  EXPECT_FALSE(fs::exists(none));
}

}  // namespace
