// Reading the install log back as sections, and undoing a section's
// CONFIG.SYS changes on the lines of CONFIG.SYS.
#include <gtest/gtest.h>

#include "emusystem.h"
#include "system/configrevert.h"
#include "system/logsections.h"

namespace {

// Writes log texts to the emulated disk, reads them back through ReadLogSections and checks the
// state, file claims and destination of the sections. The last test hands a section's records to
// SectionConfigChanges and lets RevertConfigChanges undo them on a vector of lines, with no log on
// disk. Cases join whole sections, and their order in the text is the order of the runs. The
// fixture's Read takes the text of a log and hides the base's Read, which takes a path.
class LogSectionsTest : public EmuSystemTest {
 protected:
  // "product version state" for each section of log, one a line. A reading
  // that keeps no records lists the same sections, with the destinations
  // of all their records.
  std::string Read(const std::string& log) {
    Write("C:\\OS2\\INSTALL\\TARVIX.LOG", log);
    std::vector<LogSection> sections, bare;
    EXPECT_EQ(ReadLogSections("C:\\OS2\\INSTALL\\TARVIX.LOG", sections), 1);
    EXPECT_EQ(ReadLogSections("C:\\OS2\\INSTALL\\TARVIX.LOG", bare, KeepNoRecords), 1);
    std::string listed;
    for (const LogSection& section : sections) {
      listed += section.product + " " + section.version + " " + SectionStateName(section.state) + "\n";
      // The destination worked out while reading has to agree with one worked out afterwards from
      // the kept records.
      EXPECT_EQ(section.destination, SectionDestination(section));
      // Its records run up to its end.
      if (section.state == SectionComplete) {
        // A search from position 0 backwards tests only the start of the record, so its line
        // ending does not matter.
        EXPECT_EQ(section.records.back().rfind("<End>", 0), 0u);
      }
    }
    std::string bareListed;
    for (const LogSection& section : bare)
      bareListed += section.product + " " + section.version + " " + SectionStateName(section.state) + "\n";
    EXPECT_EQ(bareListed, listed) << "without records";
    // Bounded by both sizes, since a differing count has failed in the comparison above without
    // stopping the test.
    for (size_t i = 0; i < bare.size() && i < sections.size(); ++i) {
      EXPECT_TRUE(bare[i].records.empty());
      EXPECT_EQ(bare[i].destination, sections[i].destination);
    }
    return listed;
  }
};

// The version line has to follow the product line directly, or the reading sees no section. No end
// is written here: a case that adds none gets a stopped run.
std::string Header(const char* product, const char* version) {
  return std::string("[") + product + "]\r\n<Version>," + version + "\r\n<Start>\r\n";
}

const std::string Files = "<FileInst>,C:\\APP\\a.txt\r\n";

// A finished uninstall. UninstallEnd is what makes it count: with the same header and a plain
// <End> the installation stays complete.
std::string Mark(const char* product, const char* version) {
  return UninstallHeader(product, version) + "<CSRemLine>,SET A=1\r\n" + UninstallEnd;
}

TEST_F(LogSectionsTest, StatesOfSections) {
  struct Case {
    const char* what;
    std::string log;
    // One line for each installation in log order; uninstall sections are not listed but change
    // the state of the one they undo. With 1.0, 1.0, 2.0 and two marks for 1.0, the first mark
    // takes the second section, the next one falls back to the first, and 2.0 stays complete
    // though it is the latest.
    const char* listed;
  } cases[] = {
      {"complete, stopped by a kill, removed",
       Header("Sample", "1.0") + Files + "<End>\r\n" + Header("Sample", "1.1") + Files + Header("Tool", "2") +
           Files + "<Removed>\r\n<End>\r\n",
       "Sample 1.0 complete\nSample 1.1 stopped\nTool 2 removed\n"},
      {"a mark undoes the last standing section of its product and version, not a removed one",
       Header("Sample", "1.0") + Files + "<End>\r\n" + Header("Sample", "1.0") + Files + "<Removed>\r\n<End>\r\n" +
           Mark("Sample", "1.0"),
       "Sample 1.0 uninstalled\nSample 1.0 removed\n"},
      {"two marks undo two installations, last first",
       Header("Sample", "1.0") + "<End>\r\n" + Header("Sample", "1.0") + "<End>\r\n" + Header("Sample", "2.0") +
           "<End>\r\n" + Mark("Sample", "1.0") + Mark("Sample", "1.0"),
       "Sample 1.0 uninstalled\nSample 1.0 uninstalled\nSample 2.0 complete\n"},
      {"names are whole: [Sample Pro] is not Sample, 1.0b is not 1.0",
       Header("Sample Pro", "1.0") + "<End>\r\n" + Header("Sample", "1.0b") + "<End>\r\n" +
           Mark("Sample", "1.0"),
       "Sample Pro 1.0 complete\nSample 1.0b complete\n"},
      {"a [ line without its version line directly after it begins no section",
       "[Sample]\r\n<Start>\r\n<Version>,1.0\r\n" + Header("Tool", "2") + "<End>\r\n", "Tool 2 complete\n"},
      {"a mark without a line ending of its own at the log's end",
       Header("Sample", "1.0") + "<End>\r\n[Sample]\r\n<Version>,1.0\r\n<Uninstall>\r\n<Uninstalled>",
       "Sample 1.0 uninstalled\n"},
      {"an uninstall that did not end marks nothing and is no installation",
       Header("Sample", "1.0") + "<End>\r\n" + UninstallHeader("Sample", "1.0") + "<CSRemLine>,SET A=1\r\n<End>\r\n" +
           UninstallHeader("Sample", "1.0"),
       "Sample 1.0 complete\n"},
      {"<Uninstalled> in an installation's own section marks nothing",
       Header("Sample", "1.0") + "<End>\r\n" + Header("Sample", "1.0") + "<Uninstalled>\r\n<End>\r\n",
       "Sample 1.0 complete\nSample 1.0 complete\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.log), c.listed) << c.what;
}

// A file put back after a killed run is no longer that run's, and only of
// the last standing section of its product and version that kept it.
TEST_F(LogSectionsTest, FilePutBackIsNoLongerTheStoppedRunsClaim) {
  const std::string kept = "<FileKept>,C:\\APP\\a.txt\r\n";
  const std::string both = kept + Files + "<FileInst>,C:\\APP\\b.txt\r\n";
  struct Case {
    const char* what;
    std::string log;
    // In the third case both sections claim a.txt, but only the second has a record of keeping it,
    // so the mark takes the claim there: a.txt, then the separator, then b.txt.
    std::vector<std::string> claims;  // the <FileInst> paths of each section, ";" between sections
  } cases[] = {
      {"the killed run's claim goes", Header("Sample", "2.0") + both + RestoreMark("Sample", "2.0", {"c:\\app\\A.TXT"}),
       {"C:\\APP\\b.txt"}},
      {"another version's mark leaves it", Header("Sample", "2.0") + both + RestoreMark("Sample", "1.0", {"C:\\APP\\a.txt"}),
       {"C:\\APP\\a.txt", "C:\\APP\\b.txt"}},
      {"an earlier run that did not keep it keeps its claim",
       Header("Sample", "2.0") + Files + "<End>\r\n" + Header("Sample", "2.0") + both +
           RestoreMark("Sample", "2.0", {"C:\\APP\\a.txt"}),
       {"C:\\APP\\a.txt", ";", "C:\\APP\\b.txt"}},
      {"a record cut short names nothing",
       Header("Sample", "2.0") + both + "[Sample]\r\n<Version>,2.0\r\n<Restore>\r\n<FileBack>,C:\\APP\\a.txt",
       {"C:\\APP\\a.txt", "C:\\APP\\b.txt"}},
  };
  // Whole, and keeping only the claims: a reading that keeps few records
  // still knows which section kept the file.
  std::string value;
  // Drops the kept-file records that tie a mark to its section, so the reading has to take note of
  // them whatever the filter says. The value is only scratch space for RecordValue.
  const SectionRecordFilter onlyClaims = [&](size_t, const std::string& record) {
    return RecordValue(record, "<FileInst>", &value);
  };
  // The empty filter keeps every record and is false as a bool, which is how the message below
  // tells the two rounds apart.
  for (const SectionRecordFilter& keep : {SectionRecordFilter(), onlyClaims})
    for (const Case& c : cases) {
      Write("C:\\OS2\\INSTALL\\TARVIX.LOG", c.log);
      std::vector<LogSection> sections;
      ASSERT_EQ(ReadLogSections("C:\\OS2\\INSTALL\\TARVIX.LOG", sections, keep), 1);
      std::vector<std::string> claims;
      for (size_t i = 0; i < sections.size(); ++i) {
        // The separator shows which section a claim belongs to. Without it, a mark that took a.txt
        // from the earlier run instead of the later one would still give a.txt, b.txt and pass.
        if (i > 0) claims.push_back(";");
        for (const std::string& record : sections[i].records) {
          std::string path;
          if (RecordValue(record, "<FileInst>", &path)) claims.push_back(path);
        }
      }
      EXPECT_EQ(claims, c.claims) << c.what << (keep ? ", claims only" : "");
    }
}

TEST_F(LogSectionsTest, MissingLogIsEmptyAndUnreadableOneFails) {
  std::vector<LogSection> sections;
  EXPECT_EQ(ReadLogSections("C:\\OS2\\INSTALL\\NOSUCH.LOG", sections), 1);
  EXPECT_TRUE(sections.empty());
  // A directory stands at this path, so something is there but cannot be read as a log; the result
  // 0 keeps that apart from a missing log, which gives 1 and no sections.
  std::filesystem::create_directories(Host("C:\\OS2\\INSTALL\\DIR.LOG"));
  EXPECT_EQ(ReadLogSections("C:\\OS2\\INSTALL\\DIR.LOG", sections), 0);
}

TEST_F(LogSectionsTest, DestinationIsTheDeepestDirectoryHoldingEveryFile) {
  struct Case {
    std::vector<std::string> files;
    // Compared by whole directory names: SAM\a and SAMPLE\b share the characters C:\APPS\SAM, yet
    // the answer is C:\APPS. No files give an empty text.
    const char* destination;
  } cases[] = {
      {{"C:\\APPS\\SAMPLE\\doc\\readme.txt", "C:\\APPS\\SAMPLE\\sample.exe"}, "C:\\APPS\\SAMPLE"},
      {{"C:\\APPS\\SAMPLE\\doc\\a.txt", "C:\\APPS\\SAMPLE\\doc\\b.txt"}, "C:\\APPS\\SAMPLE\\doc"},
      // A common start of names is no common directory.
      {{"C:\\APPS\\SAM\\a", "C:\\APPS\\SAMPLE\\b"}, "C:\\APPS"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    LogSection section;
    for (const std::string& file : c.files) section.records.push_back("<FileInst>," + file + "\r\n");
    EXPECT_EQ(SectionDestination(section), c.destination) << c.files.size();
  }
}

// A killed upgrade: one file in, the next one only kept.
TEST_F(LogSectionsTest, DestinationCountsKeptFiles) {
  LogSection section;
  // The only installed file lies in dll, so counting installed files alone would give
  // C:\SAMPLE\dll. The kept logo.bmp in doc brings the answer up to C:\SAMPLE.
  section.records = {"<FileKept>,C:\\SAMPLE\\dll\\sample.dll\r\n", "<FileInst>,C:\\SAMPLE\\dll\\sample.dll\r\n",
                     "<FileKept>,C:\\SAMPLE\\doc\\logo.bmp\r\n"};
  EXPECT_EQ(SectionDestination(section), "C:\\SAMPLE");
  std::string log = Header("Sample", "2.0");
  for (const std::string& record : section.records) log += record;
  Write("C:\\OS2\\INSTALL\\TARVIX.LOG", log);
  std::vector<LogSection> bare;
  // With no records kept, the destination can only come from what the reading gathered on its way.
  ASSERT_EQ(ReadLogSections("C:\\OS2\\INSTALL\\TARVIX.LOG", bare, KeepNoRecords), 1);
  ASSERT_EQ(bare.size(), 1u);
  EXPECT_EQ(bare[0].destination, "C:\\SAMPLE");
}

LogSection WithRecords(const std::vector<std::string>& records) {
  LogSection section;
  section.records = records;
  return section;
}

TEST(ConfigRevert, UndoesLastChangeFirst) {
  struct Case {
    const char* what;
    // A <CSRemLine> followed by a <CSAddLine> is one change, a line replaced by another; a
    // <CSAddLine> alone is a line that was added. The four records of the first case are thus two
    // changes.
    std::vector<std::string> records;
    std::vector<std::string> lines;     // CONFIG.SYS now
    // In the first case the later change is undone first, LIBPATH=.;C:\A;C:\B; to LIBPATH=.;C:\A;,
    // and only then does the earlier change find its line to turn into LIBPATH=.; again. Where the
    // whole line no longer matches, a path list can still lose the run's own entry: C:\A; goes and
    // C:\B; stays.
    std::vector<std::string> reverted;  // CONFIG.SYS after the undo
    // One outcome for each change in the order of undoing, so the last change comes first. With
    // changes to A, B and C, the first outcome is for SET C, which now stands as 2.
    std::vector<int> outcomes;
  } cases[] = {
      {"a line changed twice in one run goes back step by step",
       {"<CSRemLine>,LIBPATH=.;\r\n", "<CSAddLine>,LIBPATH=.;C:\\A;\r\n", "<CSRemLine>,LIBPATH=.;C:\\A;\r\n",
        "<CSAddLine>,LIBPATH=.;C:\\A;C:\\B;\r\n"},
       {"REM x\r\n", "LIBPATH=.;C:\\A;C:\\B;\r\n"},
       {"REM x\r\n", "LIBPATH=.;\r\n"},
       {RevertPutBack, RevertPutBack}},
      {"an appended line goes from the end, a same line earlier stays",
       {"<CSAddLine>,SET A=1\r\n"},
       {"SET A=1\r\n", "X\r\n", "SET A=1\r\n"},
       {"SET A=1\r\n", "X\r\n"},
       {RevertTakenOut}},
      {"lines already as before, and a line edited since",
       {"<CSAddLine>,SET A=1\r\n", "<CSRemLine>,SET B=0\r\n", "<CSAddLine>,SET B=1\r\n",
        "<CSRemLine>,SET C=0\r\n", "<CSAddLine>,SET C=1\r\n"},
       {"SET B=0\r\n", "SET C=2\r\n"},
       {"SET B=0\r\n", "SET C=2\r\n"},
       {RevertChangedSince, RevertAlreadyDone, RevertAlreadyDone}},
      {"a quoted last line without an ending, the next record glued to it",
       {"<CSRemLine>,LIBPATH=.<CSAddLine>,LIBPATH=.;C:\\A;\r\n"},
       {"LIBPATH=.;C:\\A;\r\n"},
       {"LIBPATH=."},
       {RevertPutBack}},
      {"a changed last line matches without its ending, and is put back without one",
       {"<CSRemLine>,SET B=0\r\n", "<CSAddLine>,SET B=1\r\n"},
       {"SET B=1"},
       {"SET B=0"},
       {RevertPutBack}},
      {"a line put back takes the ending that stands",
       {"<CSRemLine>,SET B=0\r\n", "<CSAddLine>,SET B=1\r\n"},
       {"SET B=1\n", "X\n"},
       {"SET B=0\n", "X\n"},
       {RevertPutBack}},
      {"an appended last line without an ending takes back the one given to the line before",
       {"<CSAddLine>,SET A=1\r\n", "<CSAddLine>,SET B=1\r\n"},
       {"X\r\n", "SET A=1\r\n", "SET B=1", "\x1a"},
       {"X", "\x1a"},
       {RevertTakenOut, RevertTakenOut}},
      {"a path list another product extended since loses this run's entry alone",
       {"<CSRemLine>,LIBPATH=.;\r\n", "<CSAddLine>,LIBPATH=.;C:\\A;\r\n"},
       {"LIBPATH=.;C:\\A;C:\\B;\r\n"},
       {"LIBPATH=.;C:\\B;\r\n"},
       {RevertEntryTakenOut}},
      {"the user's entries stay, the run's goes in any case, as the last entry without ';'",
       {"<CSRemLine>,SET PATH=D:\\X\r\n", "<CSAddLine>,SET PATH=D:\\X;C:\\A;\r\n"},
       {"REM SET PATH=C:\\A;\r\n", "set path = D:\\MINE;D:\\X;c:\\a\n"},
       {"REM SET PATH=C:\\A;\r\n", "set path = D:\\MINE;D:\\X;\n"},
       {RevertEntryTakenOut}},
      {"an appended statement that stands with another value was changed, one gone was taken out",
       {"<CSAddLine>,SET A=1\r\n", "<CSAddLine>,SET B=1\r\n"},
       {"set a = 2\r\n", "REM SET B=1\r\n"},
       {"set a = 2\r\n", "REM SET B=1\r\n"},
       {RevertAlreadyDone, RevertChangedSince}},
      {"an entry that is only part of another one is no entry of the list",
       {"<CSRemLine>,LIBPATH=.;\r\n", "<CSAddLine>,LIBPATH=.;C:\\A;\r\n"},
       {"LIBPATH=.;C:\\APPS;\r\n"},
       {"LIBPATH=.;C:\\APPS;\r\n"},
       {RevertChangedSince}},
  };
  for (const Case& c : cases) {
    // The undo edits the lines in place, so it gets a copy of the case's.
    std::vector<std::string> lines = c.lines;
    std::vector<ConfigRevertNote> notes = RevertConfigChanges(lines, SectionConfigChanges(WithRecords(c.records)));
    EXPECT_EQ(lines, c.reverted) << c.what;
    std::vector<int> outcomes;
    for (const ConfigRevertNote& note : notes) outcomes.push_back(note.outcome);
    EXPECT_EQ(outcomes, c.outcomes) << c.what;
  }
}

}  // namespace
