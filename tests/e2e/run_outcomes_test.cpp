// How each kind of run ends: its exit code, the boxes the user saw and what
// the last page says. A deployment that runs the installer unattended reads
// only the code, so each outcome must have its own.
#include "tests/e2e/harness.h"

namespace {

std::vector<StoredMember> ManyMembers() {
  std::vector<StoredMember> members;
  for (int i = 0; i < 200; ++i) members.push_back({"data\\file" + std::to_string(i) + ".bin", std::string(65536, 'd')});
  return members;
}

// The sample's archive with readme.txt marked as a directory, its data kept.
std::string FileMarkedAsDirectory() {
  std::vector<StoredMember> members = SampleMembers();
  members[1].directory = true;
  return StoredAceArchive(members);
}

// The sample's archive with one byte of sample.exe's data changed.
std::string DamagedArchive() {
  std::string archive = StoredAceArchive(SampleMembers());
  archive[archive.find(std::string(3000, 'x')) + 1500] = 'y';
  return archive;
}

std::string WithSettings(int field, const std::string& value, const std::string& archive) {
  std::vector<std::string> settings = SampleSettings();
  settings[static_cast<size_t>(field)] = value;
  return Payload(settings, {{0, archive, 3}});
}

const char* const Completed = "Installation has completed, press Finish to close Install.";
const char* const StoppedEarly = "The installation was stopped before any file was copied, press Finish to close Install.";
const char* const StoppedKept = "The installation was stopped; the files copied were kept, press Finish to close Install.";

struct RunCase {
  const char* name;
  std::string payload;
  std::string faultPlan;
  std::vector<std::string> steps;
  int exitCode;
  std::vector<std::string> boxes;  // the message boxes' texts, in order, as the transcript quotes them
  const char* lastStatus;
  bool configNotice;  // the last page says CONFIG.SYS was changed
};

std::vector<RunCase> RunCases() {
  std::string sample = StoredAceArchive(SampleMembers());
  std::string many = StoredAceArchive(ManyMembers());
  const std::vector<std::string> answerAll = {"press 256 260", "answer-all yes", "press 256 260"};
  const std::string objects = "Do you wish to make WPS items on your desktop?";
  const std::string config = "Do you wish to add the required entries to your CONFIG.SYS?";
  const std::string remove = "Do you wish to delete the files that were already copied?";
  return {
      {"Complete", Payload(SampleSettings(), {{0, sample, 3}}), "", Steps(ChooseDefaults, answerAll), 0,
       {objects, config}, Completed, true},
      {"CompleteWithConfigSysDeclined", Payload(SampleSettings(), {{0, sample, 3}}), "",
       Steps(ChooseDefaults, {"press 256 260", "answer yes", "answer no", "press 256 260"}), 0, {objects, config},
       Completed, false},
      {"CancelOnFirstPage", Payload(SampleSettings(), {{0, sample, 3}}), "", {"press 256 258"}, 5, {}, nullptr,
       false},
      {"WindowClosedOnFirstPage", Payload(SampleSettings(), {{0, sample, 3}}), "", {"close 256"}, 5, {}, nullptr,
       false},
      {"CancelWhileCopying", Payload(SampleSettings(), {{0, many, 200}}), "",
       Steps(ChooseDefaults, {"press 256 260", "press! 256 258", "answer-all no", "press 256 260"}), 6, {}, nullptr,
       false},
      {"DiskFullAtAWrite", Payload(SampleSettings(), {{0, sample, 3}}), "write:6:ENOSPC",
       Steps(ChooseDefaults, {"press 256 260", "answer ok", "answer no", "press 256 260"}), 6,
       {"\\nWrite error\\nC:\\\\APPS\\\\SAMPLE\\\\doc\\\\readme.txt: disk full\\n", remove}, StoppedKept, false},
      {"RefusedDestination", Payload(SampleSettings(), {{0, sample, 3}}), "mkdir:1:EACCES",
       Steps(ChooseDefaults, {"press 256 260", "answer ok", "press 256 260"}), 6,
       {"The destination \\\"C:\\\\APPS\\\\SAMPLE\\\" cannot be used: it could not be created (access denied)! "
        "Installation aborted!"},
       StoppedEarly, false},
      // The level below an existing one fails: the reason is that level's.
      {"DestinationOnAFullDisk", Payload(SampleSettings(), {{0, sample, 3}}), "mkdir:2:ENOSPC",
       Steps(ChooseDefaults, {"press 256 260", "answer ok", "press 256 260"}), 6,
       {"The destination \\\"C:\\\\APPS\\\\SAMPLE\\\" cannot be used: it could not be created (disk full)! "
        "Installation aborted!"},
       StoppedEarly, false},
      {"DamagedPackage", Payload(SampleSettings(), {{0, DamagedArchive(), 3}}), "",
       Steps(ChooseDefaults, {"press 256 260", "answer ok", "answer ok", "answer no", "press 256 260"}), 8,
       {"\\nCRC error in sample.exe, file is damaged.\\n", "Error unpacking files, Installer may be corrupt!", remove},
       StoppedKept, false},
      {"FileMarkedAsDirectory", Payload(SampleSettings(), {{0, FileMarkedAsDirectory(), 3}}), "",
       Steps(ChooseDefaults, {"press 256 260", "answer ok", "answer ok", "press 256 260"}), 8,
       {"\\nInvalid archive file: Installer.ACE\\n", "Error unpacking files, Installer may be corrupt!"}, StoppedEarly,
       false},
      {"ConfigSysCannotBeWritten", Payload(SampleSettings(), {{0, sample, 3}}), "copy:1:ENOSPC",
       Steps(ChooseDefaults, answerAll), 7,
       {objects, config, "CONFIG.SYS was left unchanged: C:\\\\CONFIG.NST could not be written (disk full)!"},
       Completed, false},
      {"ObjectRefused", WithSettings(5, "Sample,sample.exe,,<NOWHERE>,,", sample), "",
       Steps(ChooseDefaults, answerAll), 7,
       {objects, "The desktop object \\\"Sample\\\" could not be made!", config}, Completed, true},
  };
}

void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

class RunOutcome : public InstallerTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(RunOutcome, ExitCodeBoxesAndLastPageTellHowItEnded) {
  const RunCase& c = GetParam();
  faultPlan = c.faultPlan;
  RunResult run = Install(c.payload, c.steps);

  EXPECT_EQ(run.exitCode, c.exitCode) << run.transcript;
  // The transcript's last line gives the code.
  std::string transcript = run.transcript;
  while (!transcript.empty() && transcript.back() == '\n') transcript.pop_back();
  EXPECT_EQ(transcript.substr(transcript.rfind('\n') + 1), "exit " + std::to_string(c.exitCode));

  std::vector<std::string> boxes;
  for (const std::string& line : Lines(run.transcript, "msgbox-open "))
    boxes.push_back(line.substr(line.find("\" \"") + 3, line.size() - line.find("\" \"") - 4));
  // A Cancel while copying may come before the first file or after it: the
  // delete question and the last page depend on where (the stopped runs'
  // own tests look at both).
  if (std::string(c.name) != "CancelWhileCopying") {
    EXPECT_EQ(boxes, c.boxes) << run.transcript;
  }
  if (c.lastStatus) {
    EXPECT_EQ(LastLine(run.transcript, "text 256 263 "), std::string("text 256 263 ") + c.lastStatus);
  }
  EXPECT_EQ(Lines(run.transcript, "text 256 272 CONFIG.SYS was changed: restart OS/2 for the change to take effect.")
                .size(),
            c.configNotice ? 1u : 0u)
      << run.transcript;
}

INSTANTIATE_TEST_SUITE_P(Runs, RunOutcome, ::testing::ValuesIn(RunCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A selection the chosen drive cannot take is told when the copying is to
// start; nothing is copied and the user chooses the drive again.
TEST_F(InstallerTest, SpaceShortfallReturnsToTheDriveDialog) {
  AddDrive('D');
  settings = "TARVEN_FREE_SPACE=D:262144";
  std::string payload = Payload(SampleSettings(), {{0, StoredAceArchive({{"big.bin", std::string(1 << 20, 'b')}}), 1}});
  std::vector<std::string> toD = {"press 256 260", "select 305 306 0", "press 305 313",
                                  "cursor 311 312 1", "press 311 313", "press 300 304"};
  RunResult run = Install(payload, Steps(toD, {"press 256 260", "answer ok", "cursor 311 312 0", "press 311 313",
                                               "press 300 304", "press 256 260", "answer-all no", "press 256 260"}));

  EXPECT_EQ(run.exitCode, 0) << run.transcript;
  std::vector<std::string> boxes = Lines(run.transcript, "msgbox-open 0x5040 ");
  ASSERT_EQ(boxes.size(), 1u) << run.transcript;
  EXPECT_EQ(boxes[0], "msgbox-open 0x5040 \"Sample Installer\" "
                      "\"Drive D: has 256 KB free; the selected packages need 1.0 MB.\"");
  // The drive list keeps its text the second time.
  EXPECT_EQ(Lines(run.transcript, "item 311 312 Drive D: 262144 bytes free.").size(), 2u) << run.transcript;
  EXPECT_EQ(Lines(run.transcript, "dialog-open 311").size(), 2u);
  EXPECT_FALSE(Exists("D:\\APPS"));
  EXPECT_EQ(Read("C:\\APPS\\SAMPLE\\big.bin").size(), size_t{1} << 20);
  // The log has one section, the run that copied.
  EXPECT_EQ(Occurrences(Read(LogFilePath), "[Sample]"), 1);
}

// A destination typed so long that a member's path below it would pass the
// 259 characters of an OS/2 path is told before anything is copied (the
// copying stopped at that file), and the user chooses again; one that leaves
// exactly room enough is taken.
TEST_F(InstallerTest, DestinationTooLongForAMemberReturnsToTheDriveDialog) {
  const std::string member = "doc\\" + std::string(40, 'n') + ".txt";  // 48 characters
  std::string payload = Payload(SampleSettings(), {{0, StoredAceArchive({{member, "text"}}), 1}});
  struct Case {
    std::string typed;
    std::string box;  // "": none, and the file is copied below it
  } cases[] = {
      {"C:\\" + std::string(207, 'd'), ""},  // 210 + 1 + 48 = 259
      {"C:\\" + std::string(208, 'd'),
       "is too long for the selected packages: their file " + std::string("doc\\\\") + std::string(40, 'n') +
           ".txt would have a path of 260 characters below it, and OS/2 takes at most 259.\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.size());
    std::filesystem::remove_all(Host("C:\\" + c.typed.substr(3)));
    std::filesystem::remove(Host(LogFilePath));
    std::vector<std::string> steps = {"press 256 260",    "select 305 306 0", "press 305 313", "cursor 311 312 0",
                                      "press 311 313",    "type 300 301 " + c.typed, "press 300 304", "press 256 260"};
    if (!c.box.empty())
      steps = Steps(steps, {"answer ok", "cursor 311 312 0", "press 311 313", "type 300 301 C:\\SHORT",
                            "press 300 304", "press 256 260"});
    RunResult run = Install(payload, Steps(steps, {"answer-all no", "press 256 260"}));
    EXPECT_EQ(run.exitCode, 0) << run.transcript;
    std::vector<std::string> boxes = Lines(run.transcript, "msgbox-open 0x5040 ");
    ASSERT_EQ(boxes.size(), c.box.empty() ? 0u : 1u) << run.transcript;
    if (!c.box.empty()) {
      EXPECT_NE(boxes[0].find(c.box), std::string::npos) << boxes[0];
      EXPECT_EQ(Lines(run.transcript, "dialog-open 311").size(), 2u);
      EXPECT_EQ(Read("C:\\SHORT\\" + member), "text");
      EXPECT_EQ(Occurrences(Read(LogFilePath), "[Sample]"), 1);  // nothing of the refused run
    } else {
      EXPECT_EQ(Read(c.typed + "\\" + member), "text");
    }
  }
}

// Each file takes whole allocation units (4 KB on the emulated drives), so
// sixteen one-byte files need 64 KB; a drive with exactly that much free
// takes them.
TEST_F(InstallerTest, SpaceCheckCountsWholeAllocationUnits) {
  AddDrive('D');
  std::vector<StoredMember> members;
  for (int i = 0; i < 16; ++i) members.push_back({"f" + std::to_string(i) + ".txt", "x"});
  std::string payload = Payload(SampleSettings(), {{0, StoredAceArchive(members), 1}});
  std::vector<std::string> toD = {"press 256 260",    "select 305 306 0", "press 305 313",
                                  "cursor 311 312 1", "press 311 313",    "press 300 304"};
  struct Case {
    const char* free;
    const char* box;  // nullptr: none, and the files are copied to D:
  } cases[] = {
      {"D:65535", "Drive D: has 60 KB free; the selected packages need 64 KB."},  // free space in whole units too
      {"D:65536", nullptr},
  };
  for (const Case& c : cases) {
    settings = std::string("TARVEN_FREE_SPACE=") + c.free;
    std::vector<std::string> after = {"press 256 260", "answer-all no", "press 256 260"};
    if (c.box)
      after = {"press 256 260", "answer ok", "cursor 311 312 0", "press 311 313", "press 300 304", "press 256 260",
               "answer-all no", "press 256 260"};
    RunResult run = Install(payload, Steps(toD, after));
    EXPECT_EQ(run.exitCode, 0) << run.transcript;
    std::vector<std::string> boxes = Lines(run.transcript, "msgbox-open 0x5040 ");
    if (c.box) {
      EXPECT_EQ(boxes, std::vector<std::string>{std::string("msgbox-open 0x5040 \"Sample Installer\" \"") + c.box + "\""})
          << c.free;
    } else {
      EXPECT_EQ(boxes, std::vector<std::string>{}) << c.free;
      EXPECT_EQ(Read("D:\\APPS\\SAMPLE\\f15.txt"), "x") << run.transcript;
    }
  }
}

}  // namespace
