// Desktop objects: placing, replacing by object id, and the store.
#include "platform/machine/systemstate.h"
#include "platform/wps.h"
#include "platform/wps/objectstore.h"
#include "testsystem.h"

namespace {

// Checks that creating, updating, finding and destroying desktop objects leave the right entries
// in the store, not only the right return values. Tests on this fixture act through the Win and
// Wps calls and then read the store back with Stored(). The plain ObjectStore tests need no system
// directory, since they call the text format and the setup string parser directly.
class Objects : public TempSystem {
 protected:
  // The read needs the state lock held, and the guard gives it up on return. A failed read is
  // recorded with EXPECT, as ASSERT cannot be used in a function that returns a value.
  std::vector<emu::DesktopObject> Stored() {
    std::vector<emu::DesktopObject> objects;
    std::lock_guard<emu::StateMutex> hold(emu::StateLock());
    EXPECT_EQ(emu::ReadObjectStoreLocked(objects), 1);
    return objects;
  }
  fs::path StorePath() const { return fs::path(dir) / "objects.txt"; }
};

TEST_F(Objects, SameObjectIdReplacesInsteadOfAdding) {
  // The folder comes first because its id is the location of both programs below.
  HOBJECT folder = WinCreateObject("WPFolder", "Sample", "OBJECTID=<SAMPLE>", "<WP_DESKTOP>", CO_REPLACEIFEXISTS);
  ASSERT_NE(folder, 0u);
  HOBJECT first = WinCreateObject("WPProgram", "Run", "EXENAME=C:\\S\\a.exe;OBJECTID=<RUN>", "<SAMPLE>",
                                  CO_REPLACEIFEXISTS);
  // The id differs from the first program's only in case and still counts as the same, so the
  // store ends with two objects, the folder and one program, and not three.
  HOBJECT second = WinCreateObject("WPProgram", "Run again", "EXENAME=C:\\S\\b.exe;OBJECTID=<run>", "<SAMPLE>",
                                   CO_REPLACEIFEXISTS);
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  std::vector<emu::DesktopObject> objects = Stored();
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[1].title, "Run again");
  EXPECT_EQ(objects[1].setup, "EXENAME=C:\\S\\b.exe;OBJECTID=<run>");
  EXPECT_EQ(objects[1].handle, second);
}

TEST_F(Objects, FlagsDecideWhatAnExistingIdMeans) {
  HOBJECT original = WinCreateObject("WPProgram", "One", "OBJECTID=<ONE>", "<WP_DESKTOP>", CO_FAILIFEXISTS);
  ASSERT_NE(original, 0u);
  EXPECT_EQ(WinCreateObject("WPProgram", "Two", "OBJECTID=<ONE>", "<WP_DESKTOP>", CO_FAILIFEXISTS), 0u);
  EXPECT_EQ(Stored()[0].title, "One");
  // An update keeps the object's handle, so handles obtained earlier stay good while the title
  // changes.
  EXPECT_EQ(WinCreateObject("WPProgram", "Three", "OBJECTID=<ONE>", "<WP_DESKTOP>", CO_UPDATEIFEXISTS), original);
  EXPECT_EQ(Stored()[0].title, "Three");
  // Objects without an id never collide.
  WinCreateObject("WPShadow", "S", "SHADOWID=C:\\x", "<WP_DESKTOP>", CO_FAILIFEXISTS);
  // Even an identical shadow is added under CO_FAILIFEXISTS, because neither setup has an
  // OBJECTID: one program and two shadows make three.
  WinCreateObject("WPShadow", "S", "SHADOWID=C:\\x", "<WP_DESKTOP>", CO_FAILIFEXISTS);
  EXPECT_EQ(Stored().size(), 3u);
}

TEST_F(Objects, InvalidRequestsFailAndStoreNothing) {
  // This program has to be in the store so that the <PROG> row below fails for naming an object
  // that is no folder, and not for naming a missing one.
  WinCreateObject("WPProgram", "Program", "OBJECTID=<PROG>", "<WP_DESKTOP>", CO_REPLACEIFEXISTS);
  struct Case {
    const char* className;
    const char* setup;
    const char* location;
    ULONG flags;
  } cases[] = {
      {"WPFolder", "", "<NO_SUCH_FOLDER>", CO_REPLACEIFEXISTS},
      {"WPFolder", "", "<PROG>", CO_REPLACEIFEXISTS},  // a program is no folder
      {"WPFolder", "", "", CO_REPLACEIFEXISTS},
      {"WPNoSuchClass", "", "<WP_DESKTOP>", CO_REPLACEIFEXISTS},
      {"WPFolder", "OBJECTID=<WP_DESKTOP>", "<WP_DESKTOP>", CO_REPLACEIFEXISTS},
      {"WPFolder", "OBJECTID=<SELF>", "<SELF>", CO_REPLACEIFEXISTS},
      {"WPFolder", "", "<WP_DESKTOP>", 7},
  };
  // The other rows cover an unknown or empty location, an unknown class, an id already taken by
  // the desktop, a folder placed inside itself, and a flag value that is not accepted.
  for (const Case& c : cases)
    EXPECT_EQ(WinCreateObject(c.className, "T", c.setup, c.location, c.flags), 0u) << c.className << c.location;
  EXPECT_EQ(WinCreateObject("WPFolder", "T", "", nullptr, CO_REPLACEIFEXISTS), 0u);
  // Only the program from the start may remain.
  EXPECT_EQ(Stored().size(), 1u);
}

TEST_F(Objects, FoldersMadeEarlierAreLocations) {
  // Each location must exist when it is used, so the folders are made from the outside in. The
  // lower-case <wp_desktop> and <outer> show that locations are matched without regard to case.
  ASSERT_NE(WinCreateObject("WPFolder", "Outer", "OBJECTID=<OUTER>", "<wp_desktop>", CO_REPLACEIFEXISTS), 0u);
  ASSERT_NE(WinCreateObject("WPFolder", "Inner", "OBJECTID=<INNER>", "<outer>", CO_REPLACEIFEXISTS), 0u);
  EXPECT_NE(WinCreateObject("WPShadow", "Doc", "SHADOWID=C:\\doc.txt", "<INNER>", CO_REPLACEIFEXISTS), 0u);
  EXPECT_EQ(Stored().size(), 3u);
}

TEST_F(Objects, ADamagedStoreIsNeverOverwritten) {
  // A store that cannot be parsed makes the create fail and must keep its content unchanged.
  // Writing out just the new object would lose whatever the file still held.
  WriteHostFile(StorePath(), "20001\tWPFolder\tonly four fields\n");
  EXPECT_EQ(WinCreateObject("WPProgram", "P", "", "<WP_DESKTOP>", CO_REPLACEIFEXISTS), 0u);
  EXPECT_EQ(ReadHostFile(StorePath()), "20001\tWPFolder\tonly four fields\n");
  EXPECT_EQ(EmuListObjects(stdout), -1);
}

TEST(ObjectStore, FieldsWithTabsLineEndsAndBackslashesSurvive) {
  std::vector<emu::DesktopObject> objects(2);
  // The title and setup hold the characters that the text form itself uses between fields and
  // lines, and the id holds a backslash.
  objects[0] = {0x20001, "WPProgram", "Two\nlines", "EXENAME=C:\\A\\B.EXE;PARAMETERS=\t%*\r", "<WP_DESKTOP>",
                "<X\\Y>"};
  // Empty fields, the last one included, must come back as empty and not shift the others.
  objects[1] = {0x20002, "WPFolder", "", "", "<WP_DESKTOP>", ""};
  std::string text = emu::FormatObjects(objects);
  // The line end inside the first title has to be escaped; written raw, it would make the count 4.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);  // a header and one line each
  std::vector<emu::DesktopObject> back;
  ASSERT_EQ(emu::ParseObjects(text, back), 1);
  ASSERT_EQ(back.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(back[i].handle, objects[i].handle);
    EXPECT_EQ(back[i].title, objects[i].title);
    EXPECT_EQ(back[i].setup, objects[i].setup);
    EXPECT_EQ(back[i].objectId, objects[i].objectId);
  }
}

// The key is matched without regard to case and only at the start of an entry between semicolons.
// In the fourth row OBJECTID= stands inside the value of EXENAME, so there is no id.
TEST(ObjectStore, ObjectIdIsReadFromTheSetupString) {
  struct Case {
    const char* setup;
    const char* id;
  } cases[] = {
      {"OBJECTID=<A>", "<A>"},
      {"ICONFILE=C:\\x.ico;OBJECTID=<B>;OPEN=DEFAULT", "<B>"},
      {";objectid=<c>", "<c>"},
      {"EXENAME=C:\\OBJECTID=<NO>.EXE", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(emu::ObjectIdOf(c.setup), c.id) << c.setup;
}

TEST_F(Objects, DestroyingByHandleFoundByObjectId) {
  // Builds a tree two folders deep, with Deep in Inner and Inner in Sample, plus one program
  // beside it that must outlive the tree.
  HOBJECT folder = WinCreateObject("WPFolder", "Sample", "OBJECTID=<SAMPLE>", "<WP_DESKTOP>", CO_REPLACEIFEXISTS);
  WinCreateObject("WPFolder", "Inner", "OBJECTID=<INNER>", "<SAMPLE>", CO_REPLACEIFEXISTS);
  WinCreateObject("WPShadow", "Deep", "SHADOWID=C:\\x", "<INNER>", CO_REPLACEIFEXISTS);
  HOBJECT other = WinCreateObject("WPProgram", "Other", "OBJECTID=<OTHER>", "<WP_DESKTOP>", CO_REPLACEIFEXISTS);
  EXPECT_EQ(WinQueryObject("<sample>"), folder);
  EXPECT_EQ(WinQueryObject("<NO_SUCH>"), NULLHANDLE);
  EXPECT_EQ(WinQueryObject(""), NULLHANDLE);

  WPSOBJECTINFO listed[1];
  // Only direct contents count: Sample and Other make 2, while Inner and Deep lie further down.
  // The array has room for one, so the result can exceed the number of entries filled in.
  EXPECT_EQ(WpsQueryFolderContents("<WP_DESKTOP>", listed, 1), 2);  // counts beyond what it fills
  EXPECT_EQ(listed[0].handle, folder);
  EXPECT_STREQ(listed[0].className, "WPFolder");
  EXPECT_STREQ(listed[0].title, "Sample");

  // A folder goes with everything in it, folders in it included.
  EXPECT_EQ(WinDestroyObject(folder), TRUE);
  // Three of the four objects go with the folder, leaving the program.
  std::vector<emu::DesktopObject> objects = Stored();
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0].handle, other);
  // The handle went with its object, so destroying it a second time fails.
  EXPECT_EQ(WinDestroyObject(folder), FALSE);
  EXPECT_EQ(WinDestroyObject(NULLHANDLE), FALSE);
  EXPECT_EQ(WpsQueryFolderContents("<SAMPLE>", listed, 1), 0);
}

}  // namespace
