// Desktop objects from the settings lists, made in the emulated desktop.
#include <gtest/gtest.h>

#include <cerrno>

#include "emusystem.h"
#include "platform/emu.h"
#include "system/desktopobjects.h"
#include "system/installlog.h"

namespace {

// Runs CreateDesktopObjects over the settings lists and compares the objects the emulated desktop
// then holds with the records in the install log. The desktop's store is objects.txt under root
// and outlives a run, so a test either deletes it between cases or builds on what the run before
// left. The log does not carry over in the same way: Create empties it first, so Logged afterwards
// shows the last run alone. Expected setup strings hold full paths under InstallPath, while the
// records repeat the fields as the list gave them.
class DesktopObjectsTest : public EmuSystemTest {
 protected:
  // Sets all three lists each time, so nothing from an earlier case carries over; pass "" for a
  // kind that is not wanted. The result of CreateDesktopObjects is dropped, since a case may
  // include an entry the desktop refuses.
  void Create(const char* folders, const char* programs, const char* shadows) {
    SetText(&InstallSettings.FolderObjects, 2, folders);
    SetText(&InstallSettings.ProgramObjects, 3, programs);
    SetText(&InstallSettings.ShadowObjects, 4, shadows);
    ClearLog();
    CreateDesktopObjects();
  }

  // class, title, setup, location and object id of every object, tab
  // separated, one a line.
  std::string Objects() {
    FILE* out = tmpfile();
    EXPECT_GE(EmuListObjects(out), 0);
    // The listing leaves the stream at its end; without going back, the loop would read nothing.
    rewind(out);
    std::string text;
    for (int c; (c = getc(out)) != EOF;) text += (char)c;
    fclose(out);
    return text;
  }
};

// The lists are flat, so the number of fields alone tells where the next entry begins: five for a
// folder (title, icon, location, id, further setup), six for a program (title, file, icon,
// location, id, further setup), three for a shadow (title, file, location).
struct ObjectCase {
  const char* what;
  const char* folders;
  const char* programs;
  const char* shadows;
  std::string objects;
  std::string log;
};

// Fields missing at the end of a list count as empty: "Odd,,,<WP_DESKTOP>" has four of six and is
// logged with two more commas. A folder without an icon still gets the separator before its id,
// hence ";OBJECTID=<TOOLS>".
const ObjectCase Cases[] = {
    {"one program, empty fields logged", "", "Sample,sample.exe,,<WP_DESKTOP>,,", "",
     "WPProgram\tSample\tEXENAME=C:\\SAMPLE\\sample.exe\t<WP_DESKTOP>\t\n",
     "<WPSProgramAdd>,Sample,sample.exe,,<WP_DESKTOP>,,\r\n"},
    {"folder with an id and no icon", "Tools,,<WP_DESKTOP>,<TOOLS>,", "", "",
     "WPFolder\tTools\t;OBJECTID=<TOOLS>\t<WP_DESKTOP>\t<TOOLS>\n",
     "<WPSFolderAdd>,Tools,,<WP_DESKTOP>,<TOOLS>,\r\n"},
    {"every part, into the folder made first", "Tools,t.ico,<WP_DESKTOP>,<TOOLS>,ALWAYSSORT=YES",
     "App,app.exe,app.ico,<TOOLS>,<APP>,STARTUPDIR=C:\\SAMPLE;MINIMIZED=YES", "Readme,doc\\readme.txt,<TOOLS>",
     "WPFolder\tTools\tICONFILE=C:\\SAMPLE\\t.ico;OBJECTID=<TOOLS>;ALWAYSSORT=YES\t<WP_DESKTOP>\t<TOOLS>\n"
     "WPProgram\tApp\tEXENAME=C:\\SAMPLE\\app.exe;ICONFILE=C:\\SAMPLE\\app.ico;OBJECTID=<APP>;"
     "STARTUPDIR=C:\\SAMPLE;MINIMIZED=YES\t<TOOLS>\t<APP>\n"
     "WPShadow\tReadme\tSHADOWID=C:\\SAMPLE\\doc\\readme.txt\t<TOOLS>\t\n",
     "<WPSFolderAdd>,Tools,t.ico,<WP_DESKTOP>,<TOOLS>,ALWAYSSORT=YES\r\n"
     "<WPSProgramAdd>,App,app.exe,app.ico,<TOOLS>,<APP>,STARTUPDIR=C:\\SAMPLE;MINIMIZED=YES\r\n"
     "<WPSShadowAdd>,Readme,doc\\readme.txt,<TOOLS>\r\n"},
    {"empty program file", "", "Odd,,,<WP_DESKTOP>", "",
     "WPProgram\tOdd\tEXENAME=C:\\SAMPLE\\\t<WP_DESKTOP>\t\n", "<WPSProgramAdd>,Odd,,,<WP_DESKTOP>,,\r\n"},
    {"every entry of a list logged", "", "", "A,a.txt,<WP_DESKTOP>,B,b.txt,<WP_DESKTOP>",
     "WPShadow\tA\tSHADOWID=C:\\SAMPLE\\a.txt\t<WP_DESKTOP>\t\n"
     "WPShadow\tB\tSHADOWID=C:\\SAMPLE\\b.txt\t<WP_DESKTOP>\t\n",
     "<WPSShadowAdd>,A,a.txt,<WP_DESKTOP>\r\n<WPSShadowAdd>,B,b.txt,<WP_DESKTOP>\r\n"},
    // The comma behind the last entry begins an empty one, which the desktop
    // refuses (it has no location); its record is taken back.
    {"trailing comma", "", "", "A,a.txt,<WP_DESKTOP>,",
     "WPShadow\tA\tSHADOWID=C:\\SAMPLE\\a.txt\t<WP_DESKTOP>\t\n",
     "<WPSShadowAdd>,A,a.txt,<WP_DESKTOP>\r\n"},
    {"empty lists", "", "", "", "", ""},
};

TEST_F(DesktopObjectsTest, ListsMakeObjectsAndRecords) {
  for (const ObjectCase& c : Cases) {
    EmuInitSystem(root.c_str(), 'C');
    // Objects left from the case before would show up in this listing, and one that is already
    // standing, such as shadow A, would not be made anew.
    std::filesystem::remove(root / "objects.txt");
    Create(c.folders, c.programs, c.shadows);
    EXPECT_EQ(Objects(), c.objects) << c.what;
    EXPECT_EQ(Logged(), c.log) << c.what;
  }
}

TEST_F(DesktopObjectsTest, SetupStringIsNotCut) {
  std::string longPath = "C:\\" + std::string(300, 'p');
  snprintf(InstallPath, sizeof InstallPath, "%s", longPath.c_str());
  Create("", "Long,long.exe,,<WP_DESKTOP>,<LONG>,", "");
  // The path has 303 characters, which makes a setup string of 336. The tabs around it in the
  // search make the whole field match, not just a part.
  std::string expected = "EXENAME=" + longPath + "\\long.exe;OBJECTID=<LONG>";
  EXPECT_NE(Objects().find("\t" + expected + "\t"), std::string::npos);
}

// An object with an id is replaced; one without an id is made again only
// where it would differ from the one standing (here: in its file), so that
// a reinstall into the same place leaves one copy of each.
TEST_F(DesktopObjectsTest, SecondRunReplacesObjectsWithTheSameIdAndMakesNoCopies) {
  // The two commas after <APP> enclose its empty setup field; Other begins the second entry.
  const char* programs = "App,app.exe,,<WP_DESKTOP>,<APP>,,Other,o.exe,,<WP_DESKTOP>,,";
  const char* shadows = "Readme,readme.txt,<WP_DESKTOP>";
  Create("", programs, shadows);
  Create("", programs, shadows);
  EXPECT_EQ(Objects(),
            "WPProgram\tApp\tEXENAME=C:\\SAMPLE\\app.exe;OBJECTID=<APP>\t<WP_DESKTOP>\t<APP>\n"
            "WPProgram\tOther\tEXENAME=C:\\SAMPLE\\o.exe\t<WP_DESKTOP>\t\n"
            "WPShadow\tReadme\tSHADOWID=C:\\SAMPLE\\readme.txt\t<WP_DESKTOP>\t\n");
  // The second run made no new Other or Readme, yet both are recorded: an object already standing
  // still gets its record.
  EXPECT_EQ(Logged(), "<WPSProgramAdd>,App,app.exe,,<WP_DESKTOP>,<APP>,\r\n<WPSProgramAdd>,Other,o.exe,,<WP_DESKTOP>,,\r\n"
                      "<WPSShadowAdd>,Readme,readme.txt,<WP_DESKTOP>\r\n");
  // With another path the setup strings differ. App is replaced in its old position through its
  // id, while Other and Readme gain a second copy beside the old one.
  snprintf(InstallPath, sizeof InstallPath, "D:\\NEW");
  Create("", programs, shadows);
  EXPECT_EQ(Objects(),
            "WPProgram\tApp\tEXENAME=D:\\NEW\\app.exe;OBJECTID=<APP>\t<WP_DESKTOP>\t<APP>\n"
            "WPProgram\tOther\tEXENAME=C:\\SAMPLE\\o.exe\t<WP_DESKTOP>\t\n"
            "WPShadow\tReadme\tSHADOWID=C:\\SAMPLE\\readme.txt\t<WP_DESKTOP>\t\n"
            "WPProgram\tOther\tEXENAME=D:\\NEW\\o.exe\t<WP_DESKTOP>\t\n"
            "WPShadow\tReadme\tSHADOWID=D:\\NEW\\readme.txt\t<WP_DESKTOP>\t\n");
}

// An object the desktop does not make is told, and not left in the log as
// made; the objects behind it are still made.
TEST_F(DesktopObjectsTest, RefusedObjectIsToldAndItsRecordTakenBack) {
  struct Case {
    const char* what;
    const char* programs;
    bool storeUnreadable;
    const char* failed;   // ObjectFailure
    const char* log;
  } cases[] = {
      {"an entry the desktop refuses", "Bad,b.exe,,<NOWHERE>,,,Good,g.exe,,<WP_DESKTOP>,,", false, "Bad",
       "<WPSProgramAdd>,Good,g.exe,,<WP_DESKTOP>,,\r\n"},
      {"a store that cannot be read", "App,app.exe,,<WP_DESKTOP>,,", true, "App", ""},
  };
  for (const Case& c : cases) {
    EmuInitSystem(root.c_str(), 'C');
    std::filesystem::remove_all(root / "objects.txt");
    // A directory in the place of the store makes reading it fail.
    if (c.storeUnreadable) std::filesystem::create_directory(root / "objects.txt");
    SetText(&InstallSettings.FolderObjects, 2, "");
    SetText(&InstallSettings.ShadowObjects, 4, "");
    SetText(&InstallSettings.ProgramObjects, 3, c.programs);
    ClearLog();
    // One refused object makes the result 0 even when a later one succeeds, and ObjectFailure
    // keeps the title of the refused one.
    EXPECT_EQ(CreateDesktopObjects(), 0) << c.what;
    EXPECT_STREQ(ObjectFailure, c.failed) << c.what;
    EXPECT_EQ(Logged(), c.log) << c.what;
    std::filesystem::remove_all(root / "objects.txt");
  }
}

// Once the log refuses a record, no object is made without one.
TEST_F(DesktopObjectsTest, NoObjectWithoutItsRecord) {
  fclose(LogFile);
  Write(LogPath, "");
  // Set before the log is opened, so that the writes of its stream are counted. The folder's
  // record is the first write and succeeds; App's is the second and fails, so neither App nor
  // Other is made.
  EmuFailCall(EmuCallWrite, 2, ENOSPC);
  ASSERT_EQ(OpenInstallLog(), 1);
  SetText(&InstallSettings.FolderObjects, 2, "Sample,,<WP_DESKTOP>,<SAMPLE>,");
  SetText(&InstallSettings.ProgramObjects, 3, "App,app.exe,,<SAMPLE>,,,Other,o.exe,,<SAMPLE>,,");
  CreateDesktopObjects();
  // Ends the fault plan, so that closing the log below does not run into it.
  EmuFailCall(EmuCallWrite, 0, 0);
  EXPECT_EQ(LogFailed, 1);
  EXPECT_EQ(Objects(), "WPFolder\tSample\t;OBJECTID=<SAMPLE>\t<WP_DESKTOP>\t<SAMPLE>\n");
  CloseInstallLog("");
  EXPECT_EQ(Read(LogPath), "<WPSFolderAdd>,Sample,,<WP_DESKTOP>,<SAMPLE>,\r\n");
}

}  // namespace
