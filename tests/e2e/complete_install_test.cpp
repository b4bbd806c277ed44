// A whole installation as a user goes through it: the sample product into a
// directory whose parent does not exist yet, with one program object, one
// SET entry and one path-list entry.
#include "builder/acewriter.h"
#include "tests/e2e/harness.h"

namespace {

// The first button press starts the copy, and everything after it is checked from outside: the
// log, the installed files, CONFIG.SYS and its copy, the desktop objects and the transcript. The
// two yes answers are what bring the WPS and CONFIG.SYS records into the log.
TEST_F(InstallerTest, CompleteInstallationWritesLogObjectsAndConfigSys) {
  std::string configBefore = Read("C:\\CONFIG.SYS");
  // The expected CONFIG.SYS further down is built by finding this line, so the test stops here if
  // the fresh system lacks it.
  ASSERT_NE(configBefore.find("LIBPATH=.;C:\\OS2\\DLL;\r\n"), std::string::npos);
  // The 3 is the member count written into the package record, and it includes the directory: doc,
  // doc\readme.txt and sample.exe.
  std::string payload = Payload(SampleSettings(), {{0, StoredAceArchive(SampleMembers()), 3}});

  // Answers are used up in order: the first yes goes to the desktop question, the second to the
  // CONFIG.SYS question. The last press is on the same button 260, which by then reads Finish.
  RunResult run = Install(payload, Steps(ChooseDefaults, {"press 256 260", "answer yes", "answer yes",
                                                         "press 256 260"}));

  EXPECT_EQ(run.exitCode, 0);
  // The whole log is compared, so the order of the records counts too: a parent directory comes
  // before its child, and a directory before the files in it. The changed LIBPATH line is recorded
  // as a removal of the old text followed by an addition of the new one, while SET USER is a plain
  // addition.
  EXPECT_EQ(Read(LogFilePath),
            "[Sample]\r\n"
            "<Version>,1.0\r\n"
            "<Start>\r\n"
            "<NewDir>,C:\\APPS\r\n"
            "<NewDir>,C:\\APPS\\SAMPLE\r\n"
            "<NewDir>,C:\\APPS\\SAMPLE\\doc\r\n"
            "<FileInst>,C:\\APPS\\SAMPLE\\doc\\readme.txt\r\n"
            "<FileInst>,C:\\APPS\\SAMPLE\\sample.exe\r\n"
            "<WPSProgramAdd>,Sample,sample.exe,,<WP_DESKTOP>,,\r\n"
            "<WPSProgramAdd>,Uninstall Sample,,,<WP_DESKTOP>,<UNINSTALL_Sample>,"
            "EXENAME=C:\\OS2\\INSTALL\\TARVUNIN.EXE;PARAMETERS=Sample;STARTUPDIR=C:\\OS2\\INSTALL\r\n"
            "<CSAddLine>,SET USER=guest\r\n"
            "<CSRemLine>,LIBPATH=.;C:\\OS2\\DLL;\r\n"
            "<CSAddLine>,LIBPATH=.;C:\\OS2\\DLL;C:\\APPS\\SAMPLE;\r\n"
            "<End>\r\n");
  EXPECT_EQ(Read("C:\\APPS\\SAMPLE\\doc\\readme.txt"), "Read me first.\r\n");
  EXPECT_EQ(Read("C:\\APPS\\SAMPLE\\sample.exe"), std::string(3000, 'x'));

  std::string configAfter = configBefore;
  // 23 is the length of the old line with its CR and LF: 21 characters up to the last semicolon,
  // plus 2. The path-list entry is changed in place, whereas the new SET line goes to the end of
  // the file.
  configAfter.replace(configAfter.find("LIBPATH=.;C:\\OS2\\DLL;\r\n"), 23,
                      "LIBPATH=.;C:\\OS2\\DLL;C:\\APPS\\SAMPLE;\r\n");
  EXPECT_EQ(Read("C:\\CONFIG.SYS"), configAfter + "SET USER=guest\r\n");
  // CONFIG.NST must hold the bytes from before both edits, not a state between them.
  EXPECT_EQ(Read("C:\\CONFIG.NST"), configBefore);

  std::string objects = Objects();
  EXPECT_EQ(Occurrences(objects, "WPProgram\tSample\tEXENAME=C:\\APPS\\SAMPLE\\sample.exe\t<WP_DESKTOP>"), 1)
      << objects;

  // What the user saw on the wizard's status line, in order.
  std::vector<std::string> status = Lines(run.transcript, "text 256 263 ");
  std::vector<std::string> expected = {
      "text 256 263 Select Packages for Installation...",
      "text 256 263 Confirm Destination Location...",
      "text 256 263 To Begin Copying Files Press Next...",
      "text 256 263 Copying Files, Press Cancel to Abort.",
      "text 256 263 Checking the installer...",
      "text 256 263 Copying Files for Sample 1.0 1/1, Press Cancel to Abort.",
      "text 256 263 Files finished Copying.",
      "text 256 263 Installation has completed, press Finish to close Install.",
  };
  EXPECT_EQ(status, expected) << run.transcript;
  EXPECT_EQ(Lines(run.transcript, "text 256 260 Finish").size(), 1u);
  // The wizard carries its icon, pointer 261, from the start.
  EXPECT_EQ(Lines(run.transcript, "icon 256 "), std::vector<std::string>{"icon 256 261"}) << run.transcript;
  // The bar moves in thirds of its shaft and ends full; updates that arrive
  // after later members were reached show those members at once.
  std::vector<std::string> arms = Lines(run.transcript, "arm 256 264 ");
  ASSERT_FALSE(arms.empty()) << run.transcript;
  // The prefix "arm 256 264 " is 12 characters long, so the number starts at index 12. The last
  // position serves as the full length, and the check that it is above 0 protects the remainder
  // below from a division by zero.
  int full = std::stoi(arms.back().substr(12)), before = 0;
  ASSERT_GT(full, 0);
  for (const std::string& arm : arms) {
    int position = std::stoi(arm.substr(12));
    // Starting from 0 and strictly rising, the bar may neither step back nor be set twice to the
    // same place.
    EXPECT_GT(position, before);
    // With a full length of 300, the positions 100, 200 and 300 pass, while 150 gives 450 % 300 =
    // 150 and fails. A jump from 100 straight to 300 passes as well.
    EXPECT_EQ(position * 3 % full, 0) << arm;
    before = position;
  }
  std::vector<std::string> boxes = Lines(run.transcript, "msgbox-open ");
  ASSERT_EQ(boxes.size(), 2u) << run.transcript;
  EXPECT_EQ(boxes[0], "msgbox-open 0x5034 \"Sample Installer\" \"Do you wish to make WPS items on your desktop?\"");
  EXPECT_EQ(boxes[1],
            "msgbox-open 0x5034 \"Sample Installer\" \"Do you wish to add the required entries to your CONFIG.SYS?\"");
}

TEST_F(InstallerTest, DeclinedQuestionsLeaveDesktopAndConfigSysAlone) {
  std::string configBefore = Read("C:\\CONFIG.SYS");
  std::string payload = Payload(SampleSettings(), {{0, StoredAceArchive(SampleMembers()), 3}});

  RunResult run = Install(payload, Steps(ChooseDefaults, {"press 256 260", "answer no", "answer no", "press 256 260"}));

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(Read("C:\\CONFIG.SYS"), configBefore);
  // With both questions declined, no copy of CONFIG.SYS may be left behind either.
  EXPECT_FALSE(Exists("C:\\CONFIG.NST"));
  EXPECT_EQ(Objects(), "");
  std::string log = Read(LogFilePath);
  // Comparing from the last file's record to the end of the log proves that no object or
  // CONFIG.SYS record stands before the end mark.
  EXPECT_EQ(log.substr(log.find("<FileInst>,C:\\APPS\\SAMPLE\\sample.exe\r\n")),
            "<FileInst>,C:\\APPS\\SAMPLE\\sample.exe\r\n<End>\r\n");
}

TEST_F(InstallerTest, SettingsWithoutObjectsOrEntriesAskNothing) {
  std::vector<std::string> settings = SampleSettings();
  // With these three fields empty neither question may appear, so the script below holds no answer
  // steps.
  settings[5] = settings[7] = settings[8] = "";
  std::string payload = Payload(settings, {{0, StoredAceArchive(SampleMembers()), 3}});
  // An older copy of one file: the prompt's Yes replaces it.
  Write("C:\\APPS\\SAMPLE\\sample.exe", "older");

  RunResult run = Install(payload, Steps(ChooseDefaults, {"press 256 260", "press 269 265", "press 256 260"}));

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(Read("C:\\APPS\\SAMPLE\\sample.exe"), std::string(3000, 'x'));
  // The transcript doubles each backslash of the path, which makes four of them in the C++
  // literal.
  EXPECT_EQ(LastLine(run.transcript, "text 269 270 "),
            "text 269 270 Overwrite file \"C:\\\\APPS\\\\SAMPLE\\\\sample.exe\"?");
  EXPECT_TRUE(Lines(run.transcript, "msgbox-open ").empty()) << run.transcript;
  EXPECT_EQ(LastLine(run.transcript, "text 256 263 "),
            "text 256 263 Installation has completed, press Finish to close Install.");
  EXPECT_EQ(Occurrences(Read(LogFilePath), "<End>\r\n"), 1);
}

TEST_F(InstallerTest, CompressedSolidPackageInstallsByteForByte) {
  // Members that only come out right when the shared dictionary carries
  // over from one member to the next.
  std::string text;
  // The text repeats after 97 lines, or 2706 bytes (10 lines of 27 bytes and 87 of 28), which
  // gives the compressor long matches far back.
  for (int i = 0; i < 4000; ++i) text += "line " + std::to_string(i % 97) + " of the sample text\r\n";
  // c.txt repeats the first 1000 bytes of a.txt, with the reversed text packed between them.
  std::vector<AceMember> members = {{"doc", {}, true},
                                    {"doc\\a.txt", {text.begin(), text.end()}},
                                    {"doc\\b.txt", {text.rbegin(), text.rend()}},
                                    {"c.txt", {text.begin(), text.begin() + 1000}}};
  std::vector<unsigned char> archive = WriteAceArchive(members, AceOptions{});
  // The count is 4 because the directory entry is a member too.
  std::string payload = Payload(SampleSettings(), {{0, std::string(archive.begin(), archive.end()), 4}});

  RunResult run = Install(payload, Steps(ChooseDefaults, {"press 256 260", "answer no", "answer no", "press 256 260"}));

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(Read("C:\\APPS\\SAMPLE\\doc\\a.txt"), text);
  EXPECT_EQ(Read("C:\\APPS\\SAMPLE\\doc\\b.txt"), std::string(text.rbegin(), text.rend()));
  EXPECT_EQ(Read("C:\\APPS\\SAMPLE\\c.txt"), text.substr(0, 1000));
  // The two declined questions open with style 0x5034, so they do not count here; no box of style
  // 0x5040 may appear.
  EXPECT_TRUE(Lines(run.transcript, "msgbox-open 0x5040").empty()) << run.transcript;
}

}  // namespace
