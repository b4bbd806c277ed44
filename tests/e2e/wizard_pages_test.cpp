// Moving through the wizard's first pages: Back and Next, Cancel before
// anything is copied, selections that fail, the drive and destination
// dialogs, and a choice of packages.
#include "tests/e2e/harness.h"

namespace {

// The last field of a package entry follows the number of files in its archive: the empty archive
// further down passes 0 and the one-file archives pass 1.
std::string OnePackage() { return Payload(SampleSettings(), {{0, StoredAceArchive(SampleMembers()), 3}}); }

// Copying after the first pages, answering No to both closing questions.
const std::vector<std::string> CopyAndFinish = {"press 256 260", "answer no", "answer no", "press 256 260"};

// Button 258 cancels, 260 goes on and 259 goes back. Cancel here is the very first input, so
// dialog 305 never opens and the run ends with 5 before a log or directory exists.
TEST_F(InstallerTest, CancelOnFirstPageEndsWithoutWritingAnything) {
  RunResult run = Install(OnePackage(), {"press 256 258"});

  EXPECT_EQ(run.exitCode, 5);  // left before copying
  EXPECT_FALSE(Exists(LogFilePath));
  EXPECT_FALSE(Exists("C:\\APPS"));
  EXPECT_TRUE(Lines(run.transcript, "dialog-open 305").empty());
}

// The choices are made twice in one run, with Back between them. Each of the three dialogs must
// therefore open twice, which shows that Next asks everything again instead of keeping the first
// answers.
TEST_F(InstallerTest, BackReturnsToFirstPageAndNextRunsTheDialogsAgain) {
  RunResult run = Install(OnePackage(), Steps(Steps(ChooseDefaults, {"press 256 259"}),
                                              Steps(ChooseDefaults, {"press 256 258"})));

  EXPECT_EQ(run.exitCode, 5);
  for (const char* dialog : {"dialog-open 305", "dialog-open 311", "dialog-open 300"})
    EXPECT_EQ(Lines(run.transcript, dialog).size(), 2u) << dialog;
  // Field 263 is the status text. The fourth entry must be the first page's prompt again, brought
  // back by Back, and the last one the ready page's prompt, since Cancel sets no newer text. The
  // size is asserted first because status[3] is indexed directly.
  std::vector<std::string> status = Lines(run.transcript, "text 256 263 ");
  ASSERT_GE(status.size(), 4u);
  EXPECT_EQ(status[3], "text 256 263 Press Next to begin the installation...");
  EXPECT_EQ(status.back(), "text 256 263 To Begin Copying Files Press Next...");
  // Cancel on the ready page ends the program: nothing is created.
  EXPECT_FALSE(Exists(LogFilePath));
  EXPECT_FALSE(Exists("C:\\APPS"));
}

struct FailedSelection {
  const char* name;
  std::vector<std::string> steps;  // after the first Next
  // True when the selection ends without a package. The test then answers one message box and
  // expects the drive dialog never to open.
  bool noPackagesBox;
};

// Each row stops at a different point. The first four leave the package dialog with nothing chosen
// and so meet the message box; the last picks package 0 and cancels in the drive dialog 311, which
// returns without a box.
const FailedSelection FailedSelections[] = {
    {"PackagesOkWithNothingSelected", {"press 305 313"}, true},
    {"PackagesCancelledBeforeAnyChoice", {"press 305 314"}, true},
    {"PackagesWindowClosed", {"close 305"}, true},
    {"PackagesDeselectedAgain", {"press 305 308", "press 305 309", "press 305 313"}, true},
    {"DriveCancelled", {"select 305 306 0", "press 305 313", "press 311 314"}, false},
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name on failure; without
// it the struct would be dumped as raw bytes.
void PrintTo(const FailedSelection& failure, std::ostream* out) { *out << failure.name; }

class FailedSelectionTest : public InstallerTest, public ::testing::WithParamInterface<FailedSelection> {};

TEST_P(FailedSelectionTest, ReturnsToFirstPage) {
  const FailedSelection& failure = GetParam();
  // Order matters: the box has to be answered before the first page can take the Cancel that ends
  // the run.
  std::vector<std::string> steps = Steps({"press 256 260"}, failure.steps);
  if (failure.noPackagesBox) steps.push_back("answer ok");
  steps.push_back("press 256 258");

  RunResult run = Install(OnePackage(), steps);

  EXPECT_EQ(run.exitCode, 5);
  std::vector<std::string> boxes = Lines(run.transcript, "msgbox-open ");
  if (failure.noPackagesBox) {
    ASSERT_EQ(boxes.size(), 1u) << run.transcript;
    EXPECT_EQ(boxes[0], "msgbox-open 0x4030 \"Sample Installer\" \"No packages selected for installation!\"");
    EXPECT_TRUE(Lines(run.transcript, "dialog-open 311").empty());
  } else {
    EXPECT_TRUE(boxes.empty()) << run.transcript;
  }
  // However far the selection got, the destination dialog must not open, and the page must be back
  // in its starting state: first prompt shown, Back (259) disabled.
  EXPECT_TRUE(Lines(run.transcript, "dialog-open 300").empty());
  EXPECT_EQ(LastLine(run.transcript, "text 256 263 "), "text 256 263 Press Next to begin the installation...");
  EXPECT_EQ(LastLine(run.transcript, "enable 256 259 "), "enable 256 259 0");
  EXPECT_FALSE(Exists(LogFilePath));
}

// The row names become part of the test names, so each must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Selections, FailedSelectionTest, ::testing::ValuesIn(FailedSelections),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstallerTest, DriveDialogReplacesTheFirstLetterOfTheDestination) {
  // The second drive must exist before the run starts, as the drive list is expected to offer it.
  // Cursor position 1 then means D:, position 0 C:.
  AddDrive('D');
  std::vector<std::string> steps = {"press 256 260", "select 305 306 0", "press 305 313",
                                    "cursor 311 312 1", "press 311 313", "press 300 304"};

  RunResult run = Install(OnePackage(), Steps(steps, CopyAndFinish));

  EXPECT_EQ(run.exitCode, 0);
  std::vector<std::string> drives = Lines(run.transcript, "item 311 312 ");
  ASSERT_EQ(drives.size(), 2u) << run.transcript;
  // rfind with position 0 is a prefix test. The number of free bytes varies between hosts, so only
  // the text before it and the 12 characters after it are compared.
  EXPECT_EQ(drives[0].rfind("item 311 312 Drive C: ", 0), 0u);
  EXPECT_EQ(drives[1].rfind("item 311 312 Drive D: ", 0), 0u);
  EXPECT_EQ(drives[1].substr(drives[1].size() - 12), " bytes free.");
  // The transcript doubles backslashes, so D:\APPS\SAMPLE is matched there with two at each
  // separator, while the log below holds single ones.
  EXPECT_EQ(Lines(run.transcript, "text 300 301 D:\\\\APPS\\\\SAMPLE").size(), 1u) << run.transcript;
  EXPECT_EQ(Read("D:\\APPS\\SAMPLE\\sample.exe"), std::string(3000, 'x'));
  EXPECT_FALSE(Exists("C:\\APPS"));
  // Directories are logged one level at a time, parent before child.
  EXPECT_NE(Read(LogFilePath).find("<NewDir>,D:\\APPS\r\n<NewDir>,D:\\APPS\\SAMPLE\r\n"), std::string::npos);
}

// An empty destination is refused where it is typed; only a hand-made
// installer can offer one.
TEST_F(InstallerTest, DriveChosenForAnEmptyDestinationGivesTheDrivesRoot) {
  std::vector<std::string> settings = SampleSettings();
  // Setting 3 is the destination offered to the user. With it empty there is no first letter to
  // replace, so the dialog must show the chosen drive's root, C:\.
  settings[3] = "";
  RunResult run = Install(Payload(settings, {{0, StoredAceArchive(SampleMembers()), 3}}),
                          Steps(ChooseDefaults, {"press 256 258"}));

  EXPECT_EQ(run.exitCode, 5);
  std::vector<std::string> shown = Lines(run.transcript, "text 300 301 ");
  ASSERT_EQ(shown.size(), 1u) << run.transcript;
  EXPECT_EQ(shown[0], "text 300 301 C:\\\\");
}

TEST_F(InstallerTest, DestinationFieldTakesAtMost255Characters) {
  std::string typed = "C:\\" + std::string(297, 'L');
  std::vector<std::string> steps = {"press 256 260", "select 305 306 0", "press 305 313",
                                    "cursor 311 312 0", "press 311 313", "type 300 301 " + typed, "press 300 304"};
  // An empty archive leaves the new directory as the only entry between the log's start and end
  // marks, so one search string covers the whole record.
  std::string payload = Payload(SampleSettings(), {{0, StoredAceArchive({}), 0}});

  RunResult run = Install(payload, Steps(steps, CopyAndFinish));

  EXPECT_EQ(run.exitCode, 0);
  std::string kept = typed.substr(0, 255);
  EXPECT_NE(Read(LogFilePath).find("<Start>\r\n<NewDir>," + kept + "\r\n<End>\r\n"), std::string::npos)
      << Read(LogFilePath);
  EXPECT_TRUE(Exists(kept));
}

TEST_F(InstallerTest, OnlySelectedPackagesAreInstalledAndCounted) {
  std::vector<std::string> settings = SampleSettings();
  // Setting 11 holds the number of packages and their names begin at setting 12, so the count has
  // to grow with the names appended below.
  settings[11] = "3";
  settings[12] = "Alpha";
  settings.push_back("Beta");
  settings.push_back("Gamma");
  // Beta's archive is no archive at all: it must never be read.
  std::string payload = Payload(settings, {{0, StoredAceArchive({{"alpha.txt", "a"}}), 1},
                                           {1, "not an archive", 1},
                                           {2, StoredAceArchive({{"gamma.txt", "g"}}), 1}});
  // Indexes 0 and 2 are selected, leaving out Beta at 1.
  std::vector<std::string> steps = {"press 256 260", "select 305 306 0 2", "press 305 313",
                                    "cursor 311 312 0", "press 311 313", "press 300 304"};

  RunResult run = Install(payload, Steps(steps, CopyAndFinish));

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(Lines(run.transcript, "item 305 306 ").size(), 3u);
  // The counter runs over the chosen packages, not over all of them: Gamma is third in the list
  // but is shown as 2/2.
  std::vector<std::string> copying = Lines(run.transcript, "text 256 263 Copying Files for ");
  std::vector<std::string> expected = {"text 256 263 Copying Files for Alpha 1/2, Press Cancel to Abort.",
                                       "text 256 263 Copying Files for Gamma 2/2, Press Cancel to Abort."};
  EXPECT_EQ(copying, expected);
  EXPECT_TRUE(Lines(run.transcript, "msgbox-open 0x5040").empty()) << run.transcript;
  EXPECT_EQ(Read("C:\\APPS\\SAMPLE\\alpha.txt"), "a");
  EXPECT_EQ(Read("C:\\APPS\\SAMPLE\\gamma.txt"), "g");
}

}  // namespace
