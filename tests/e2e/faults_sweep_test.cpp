// The installer under faults of the system: every open, write, flush, close,
// move, copy, deletion and directory creation of an installation fails in
// turn, or the process is killed there, and after each run what must hold
// at every instant is checked: no file the log does not name, CONFIG.SYS
// whole and its old contents kept, a change of CONFIG.SYS logged, and no
// failure passed over in silence.
#include <filesystem>
#include <set>

#include "platform/emu.h"
#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> InstallAndAnswerEverything = {"press 256 260", "answer-all yes", "press 256 260"};

struct Outcome {
  std::map<std::string, std::string> files;  // below the destination, OS/2 name -> bytes
  std::vector<std::string> dirs;             // the destination, its parent and what is below
  std::string log;
  std::string config;
  std::string backup;
  bool configExists = false;
};

class FaultSweep : public InstallerTest {
 protected:
  void FreshSystem() {
    fs::remove_all(system);
    ASSERT_EQ(EmuInitSystem(system.c_str(), 'C'), 1);
    ASSERT_EQ(EmuUseSystem(system.c_str()), 1);
  }

  Outcome Look() {
    Outcome seen;
    fs::path destination = Host("C:\\APPS\\SAMPLE");
    for (const char* dir : {"C:\\APPS", "C:\\APPS\\SAMPLE"})
      if (fs::is_directory(Host(dir))) seen.dirs.push_back(dir);
    if (fs::is_directory(destination))
      for (const auto& entry : fs::recursive_directory_iterator(destination)) {
        std::string name = "C:\\APPS\\SAMPLE\\" + fs::relative(entry.path(), destination).string();
        for (char& c : name)
          if (c == '/') c = '\\';
        if (entry.is_directory()) seen.dirs.push_back(name);
        else seen.files[name] = Read(name);
      }
    seen.log = Read(LogFilePath);
    seen.configExists = Exists("C:\\CONFIG.SYS");
    seen.config = Read("C:\\CONFIG.SYS");
    seen.backup = Read("C:\\CONFIG.NST");
    return seen;
  }

  // What the log's records of a kind ("<FileInst>,") name.
  static std::set<std::string> Recorded(const std::string& log, const std::string& tag = "<FileInst>,") {
    std::set<std::string> names;
    for (size_t at = log.find(tag); at != std::string::npos; at = log.find(tag, at + 1)) {
      size_t end = log.find("\r\n", at);
      if (end != std::string::npos) names.insert(log.substr(at + tag.size(), end - at - tag.size()));
    }
    return names;
  }

  // The invariants a run must leave, whatever happened to it.
  std::vector<std::string> Broken(const RunResult& run, bool killPlan, const Outcome& before, const Outcome& clean) {
    std::vector<std::string> broken;
    Outcome now = Look();
    std::set<std::string> recorded = Recorded(now.log);
    for (const auto& [name, bytes] : now.files)
      if (!recorded.count(name)) broken.push_back("file the log does not name: " + name);
    std::set<std::string> made = Recorded(now.log, "<NewDir>,");
    for (const std::string& dir : now.dirs)
      if (!made.count(dir)) broken.push_back("directory the log does not name: " + dir);
    if (!now.configExists) broken.push_back("CONFIG.SYS absent");
    else if (now.config != before.config && now.config != clean.config) broken.push_back("CONFIG.SYS partial");
    if (now.config != before.config && now.backup != before.config) broken.push_back("old CONFIG.SYS lost");
    if (now.config == clean.config && now.log.find("<CSAddLine>") == std::string::npos)
      broken.push_back("CONFIG.SYS changed without its records");
    bool boxShown = !Lines(run.transcript, "msgbox-open 0x5040 ").empty();
    bool complete = now.files == clean.files && now.log == clean.log && now.config == clean.config;
    if (!killPlan && !boxShown && !complete) broken.push_back("a failure passed over in silence");
    // 0 only for a run that installed everything; otherwise the log that
    // cannot be opened, a stopped run, or a closing step that failed.
    std::set<int> codes = {0, 1, 6, 7};
    if (!killPlan && !codes.count(run.exitCode)) broken.push_back("exit code " + std::to_string(run.exitCode));
    if (!killPlan && !complete && run.exitCode == 0) broken.push_back("exit code 0 for a run that did not install all");
    return broken;
  }
};

TEST_F(FaultSweep, EveryFailurePointOfAnInstallationKeepsTheInvariants) {
  std::vector<std::string> settings = SampleSettings();
  settings[7] = "USER,guest,2,SAMPLE,%INSTALLPATH%,1";
  std::string payload = Payload(settings, {{0, StoredAceArchive(SampleMembers()), 3}});
  std::vector<std::string> steps = Steps(ChooseDefaults, InstallAndAnswerEverything);
  Outcome before = Look();
  RunResult cleanRun = Install(payload, steps);
  ASSERT_EQ(cleanRun.exitCode, 0) << cleanRun.transcript;
  Outcome clean = Look();
  ASSERT_NE(clean.config, before.config);

  const char* const kinds[] = {"open", "write", "flush", "close", "move", "copy", "delete", "mkdir"};
  const char* const errors[] = {"kill", "ENOSPC", "EIO"};
  int faultsMade = 0;
  for (const char* error : errors)
    for (const char* kind : kinds)
      for (int n = 1; n < 200; ++n) {
        FreshSystem();
        faultPlan = std::string(kind) + ":" + std::to_string(n) + ":" + error;
        RunResult run = Install(payload, steps);
        if (run.transcript.find("fault " + std::string(kind) + " " + std::to_string(n) + " ") == std::string::npos) break;
        ++faultsMade;
        bool killPlan = std::string(error) == "kill";
        EXPECT_TRUE(!killPlan || run.killed) << faultPlan;
        for (const std::string& why : Broken(run, killPlan, before, clean)) ADD_FAILURE() << faultPlan << ": " << why;
      }
  faultPlan.clear();
  EXPECT_GT(faultsMade, 0);
}

// Each failure is told once, with what failed and why.
TEST_F(FaultSweep, FailuresAreToldWithTheirCause) {
  struct Case {
    const char* plan;
    const char* box;  // the first error box's text, as the transcript quotes it
    int exitCode;
  } cases[] = {
      {"write:2:ENOSPC",
       "\"The install log \\\"C:\\\\OS2\\\\INSTALL\\\\TARVIX.LOG\\\" could not be written: disk full! Removal of "
       "the installed files can no longer be trusted. Installation aborted!\"",
       6},
      {"write:6:EIO", "\"\\nWrite error\\nC:\\\\APPS\\\\SAMPLE\\\\doc\\\\readme.txt: device error\\n\"", 6},
      {"copy:1:ENOSPC", "\"CONFIG.SYS was left unchanged: C:\\\\CONFIG.NST could not be written (disk full)!\"", 7},
      {"copy:2:EACCES", "\"CONFIG.SYS was left unchanged: C:\\\\CONFIG.SYS could not be replaced (access denied)!\"", 7},
  };
  std::string payload = Payload(SampleSettings(), {{0, StoredAceArchive(SampleMembers()), 3}});
  for (const Case& c : cases) {
    FreshSystem();
    faultPlan = c.plan;
    RunResult run = Install(payload, Steps(ChooseDefaults, InstallAndAnswerEverything));
    std::vector<std::string> boxes = Lines(run.transcript, "msgbox-open 0x5040 ");
    ASSERT_FALSE(boxes.empty()) << c.plan << "\n" << run.transcript;
    EXPECT_EQ(boxes[0], std::string("msgbox-open 0x5040 \"Sample Installer\" ") + c.box) << c.plan;
    EXPECT_EQ(Occurrences(run.transcript, boxes[0]), 1) << c.plan;
    // The disk is to blame, not the installer.
    EXPECT_EQ(run.transcript.find("Installer may be corrupt"), std::string::npos) << c.plan;
    EXPECT_EQ(run.exitCode, c.exitCode) << c.plan;
    if (std::string(c.plan).rfind("copy:", 0) == 0) {
      // CONFIG.SYS left as it was, no record of it, and the run ends as it would.
      EXPECT_EQ(Read(LogFilePath).find("<CS"), std::string::npos) << c.plan;
      EXPECT_NE(Read(LogFilePath).find("<End>"), std::string::npos) << c.plan;
      EXPECT_EQ(Lines(run.transcript, "text 256 263 Installation has completed").size(), 1u) << c.plan;
    }
  }
  faultPlan.clear();
}

// A plan written wrong (the kill where the kind goes, call 0, an unknown
// error) plans nothing, and says so: the run is not mistaken for one that
// survived its fault.
TEST_F(FaultSweep, PlanThatDoesNotParseIsSaidAndPlansNothing) {
  std::string payload = Payload(SampleSettings(), {{0, StoredAceArchive(SampleMembers()), 3}});
  for (const char* plan : {"kill:3:EIO", "write:0:EIO", "write:2:ENOSPACE", "write", "write:2"}) {
    FreshSystem();
    faultPlan = plan;
    RunResult run = Install(payload, Steps(ChooseDefaults, InstallAndAnswerEverything));
    EXPECT_EQ(run.exitCode, 0) << plan;
    EXPECT_NE(run.output.find(std::string("TARVEN_FAULT=") + plan + " is not KIND:N:ERROR"), std::string::npos)
        << plan << ": " << run.output;
    EXPECT_TRUE(Lines(run.transcript, "fault ").empty()) << plan;
    EXPECT_EQ(Lines(run.transcript, "text 256 263 Installation has completed").size(), 1u) << plan;
  }
  faultPlan.clear();
}

// A destination that cannot be made or entered: one box that says so,
// nothing extracted anywhere, the run ends as an error.
TEST_F(FaultSweep, UnusableDestinationStopsBeforeTheFirstMember) {
  struct Case {
    const char* what;
    const char* destination;  // typed into the destination dialog
    const char* plan;         // TARVEN_FAULT
    const char* fileThere;    // a file made beforehand, "" for none
  } cases[] = {
      {"a file of that name", "C:\\APPS\\SAMPLE", "", "C:\\APPS\\SAMPLE"},
      {"a system file", "C:\\CONFIG.SYS", "", ""},
      {"a parent that refuses new directories", "C:\\APPS\\SAMPLE", "mkdir:1:EACCES", ""},
  };
  std::vector<std::string> choose(ChooseDefaults.begin(), ChooseDefaults.end() - 1);
  for (const Case& c : cases) {
    FreshSystem();
    if (*c.fileThere) Write(c.fileThere, "not a directory");
    std::string configBefore = Read("C:\\CONFIG.SYS");
    faultPlan = c.plan;
    std::vector<std::string> steps = choose;
    steps.push_back(std::string("type 300 301 ") + c.destination);
    steps.push_back("press 300 304");
    RunResult run = Install(Payload(SampleSettings(), {{0, StoredAceArchive(SampleMembers()), 3}}),
                            Steps(steps, InstallAndAnswerEverything));
    EXPECT_EQ(run.exitCode, 6) << c.what;
    std::vector<std::string> boxes = Lines(run.transcript, "msgbox-open 0x5040 ");
    ASSERT_EQ(boxes.size(), 1u) << c.what << "\n" << run.transcript;
    EXPECT_NE(boxes[0].find("The destination "), std::string::npos) << c.what << ": " << boxes[0];
    EXPECT_NE(boxes[0].find("cannot be used"), std::string::npos) << c.what << ": " << boxes[0];
    EXPECT_TRUE(Lines(run.transcript, "msgbox-open 0x5034 \"Sample Installer\" \"Do you wish to delete").empty())
        << c.what;
    EXPECT_EQ(Read(LogFilePath).find("<FileInst>"), std::string::npos) << c.what;
    EXPECT_FALSE(Exists("C:\\sample.exe")) << c.what;
    EXPECT_FALSE(Exists("C:\\doc")) << c.what;
    EXPECT_EQ(Read("C:\\CONFIG.SYS"), configBefore) << c.what;
    EXPECT_EQ(LastLine(run.transcript, "text 256 263 "),
              "text 256 263 The installation was stopped before any file was copied, press Finish to close Install.")
        << c.what;
  }
  faultPlan.clear();
}

// A package whose archive ends before the member count of its record:
// the members there are installed, and the rest are not missing in silence.
// A file cut short is found before anything is copied.
TEST_F(FaultSweep, ArchiveShorterThanItsRecordIsAnInvalidArchive) {
  std::string whole = StoredAceArchive(SampleMembers());
  std::vector<StoredMember> firstTwo = SampleMembers();
  firstTwo.pop_back();
  std::string shorter = StoredAceArchive(firstTwo);
  ASSERT_EQ(whole.compare(0, shorter.size(), shorter), 0);
  std::string full = Payload(SampleSettings(), {{0, whole, 3}});
  struct Case {
    const char* what;
    std::string payload;
    std::vector<std::string> steps;  // from the press that starts copying
    std::string firstBox;
    const char* readme;  // what the destination then holds
  } cases[] = {
      {"more members counted than stored", Payload(SampleSettings(), {{0, shorter, 3}}),
       {"press 256 260", "answer ok", "answer ok", "answer no", "press 256 260"},
       "\"\\nInvalid archive file: Installer.ACE\\n\"", "Read me first.\r\n"},
      {"the file cut where the last member begins", full.substr(0, full.size() - (whole.size() - shorter.size())),
       {"press 256 260", "answer ok", "press 256 260"},
       "\"The installer file is damaged (cut short). Obtain it again.\"", ""},
  };
  for (const Case& c : cases) {
    FreshSystem();
    RunResult run = Install(c.payload, Steps(ChooseDefaults, c.steps));
    EXPECT_EQ(run.exitCode, 8) << c.what;
    std::vector<std::string> boxes = Lines(run.transcript, "msgbox-open 0x5040 ");
    ASSERT_FALSE(boxes.empty()) << c.what << "\n" << run.transcript;
    EXPECT_EQ(boxes[0], "msgbox-open 0x5040 \"Sample Installer\" " + c.firstBox) << c.what;
    EXPECT_EQ(Read("C:\\APPS\\SAMPLE\\doc\\readme.txt"), c.readme) << c.what;
  }
}

}  // namespace
