// Installations that stop before their end, by the overwrite prompt's
// Cancel, by an error during extraction, by the wizard's Cancel or its
// close button, and the question whether to delete what was copied.
#include <algorithm>
#include <sstream>

#include "tests/e2e/harness.h"

namespace {

// Stops an installation while it copies and checks that the answer to the delete question decides
// what remains of that run, and of that run alone. Each StopCase runs twice, once keeping and once
// deleting. The test lays down an earlier log section and foreign files, runs the installer, then
// reads the run's records back from the log and uses them to tell which files must exist and how
// far the progress bar must have moved back.
const char* const EarlierSection =
    "[Sample]\r\n<Version>,1.0\r\n<Start>\r\n<FileInst>,C:\\OLD\\keep.txt\r\n<End>\r\n";

struct StopCase {
  const char* name;
  std::vector<StoredMember> members;
  bool sampleExeExists;                 // a file the prompt asks about
  std::vector<std::string> stopSteps;   // from the press that starts copying
  const char* stopMessage;              // the worker's final report, if any
  int exitCode;
  std::vector<std::string> records;     // this run's records after <Start>
  bool recordsCutShort;                 // the stop comes at no fixed point: a leading part of them
};

// The added member stands last, so the sample's own files are already written and logged when the
// extraction fails on it.
std::vector<StoredMember> WithEncryptedMember() {
  std::vector<StoredMember> members = SampleMembers();
  members.push_back({"secret.dat", "hidden", false, 0x4000});
  return members;
}

// 200 members of 65536 bytes, about 13 MB, keep the worker busy, so that a press! step can reach
// it while it copies.
std::vector<StoredMember> ManyMembers() {
  std::vector<StoredMember> members;
  for (int i = 0; i < 200; ++i) members.push_back({"data\\file" + std::to_string(i) + ".bin", std::string(65536, 'd')});
  return members;
}

// The records of ManyMembers installed to the end.
std::vector<std::string> ManyMembersRecords() {
  // data has no <NewDir> record: the archive holds no member for that directory itself, whereas
  // doc is a member of the sample and gets one.
  std::vector<std::string> records = {"<NewDir>,C:\\APPS", "<NewDir>,C:\\APPS\\SAMPLE"};
  for (int i = 0; i < 200; ++i) records.push_back("<FileInst>,C:\\APPS\\SAMPLE\\data\\file" + std::to_string(i) + ".bin");
  return records;
}

const StopCase StopCases[] = {
    {"OverwritePromptCancel", SampleMembers(), true,
     {"press 256 260", "press 269 267", "answer ok"}, "User aborted installation!", 6,
     {"<NewDir>,C:\\APPS\\SAMPLE\\doc", "<FileInst>,C:\\APPS\\SAMPLE\\doc\\readme.txt"}, false},
    {"ErrorDuringExtraction", WithEncryptedMember(), false,
     {"press 256 260", "answer ok", "answer ok"}, "Error unpacking files, Installer may be corrupt!", 8,
     {"<NewDir>,C:\\APPS", "<NewDir>,C:\\APPS\\SAMPLE", "<NewDir>,C:\\APPS\\SAMPLE\\doc",
      "<FileInst>,C:\\APPS\\SAMPLE\\doc\\readme.txt", "<FileInst>,C:\\APPS\\SAMPLE\\sample.exe"}, false},
    {"WizardCancelWhileCopying", ManyMembers(), false, {"press 256 260", "press! 256 258"}, nullptr, 6,
     ManyMembersRecords(), true},
    // The window manager's close button stops the copy as Cancel does.
    {"WizardClosedWhileCopying", ManyMembers(), false, {"press 256 260", "close! 256"}, nullptr, 6,
     ManyMembersRecords(), true},
};

// The records of the last section of the log, after its <Start>.
std::vector<std::string> LastSectionRecords(const std::string& log) {
  // A section must exist, or the position given to substr would be out of range; the caller has
  // checked that the log starts with EarlierSection. If the run had added no section, that one
  // would be read and give its <FileInst> and <End> lines.
  std::istringstream in(log.substr(log.rfind("[Sample]\r\n")));
  std::vector<std::string> records;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    records.push_back(line);
  }
  // Skips the section name, <Version> and <Start>.
  return std::vector<std::string>(records.begin() + 3, records.end());
}

void PrintTo(const StopCase& stop, std::ostream* out) { *out << stop.name; }

class StoppedInstall : public InstallerTest, public ::testing::WithParamInterface<std::tuple<StopCase, bool>> {};

TEST_P(StoppedInstall, AsksToDeleteAndRemovesOnlyThisRunsFiles) {
  const StopCase& stop = std::get<0>(GetParam());
  bool deleteFiles = std::get<1>(GetParam());
  Write(LogFilePath, EarlierSection);
  Write("C:\\OLD\\keep.txt", "from an earlier run");
  if (stop.sampleExeExists) Write("C:\\APPS\\SAMPLE\\sample.exe", "the user's own");
  std::string configBefore = Read("C:\\CONFIG.SYS");
  std::string payload = Payload(SampleSettings(), {{0, StoredAceArchive(stop.members), int(stop.members.size())}});

  // The Cancel of the wizard may come before the first file: then there is
  // no question to answer.
  RunResult run = Install(payload, Steps(Steps(ChooseDefaults, stop.stopSteps),
                                         {deleteFiles ? "answer-all yes" : "answer-all no", "press 256 260"}));

  EXPECT_EQ(run.exitCode, stop.exitCode);
  EXPECT_EQ(LastLine(run.transcript, "exit "), "exit " + std::to_string(stop.exitCode));
  std::string log = Read(LogFilePath);
  bool fileCopied = LastSectionRecords(log).size() > 2 &&
                    Occurrences(log.substr(log.rfind("[Sample]\r\n")), "<FileInst>,") > 0;
  std::vector<std::string> boxes = Lines(run.transcript, "msgbox-open ");
  std::vector<std::string> expectedBoxes;
  if (stop.stopMessage)
    expectedBoxes.push_back("msgbox-open 0x5040 \"Sample Installer\" \"" + std::string(stop.stopMessage) + "\"");
  if (fileCopied)
    expectedBoxes.push_back(
        "msgbox-open 0x5034 \"Sample Installer\" \"Do you wish to delete the files that were already copied?\"");
  ASSERT_GE(boxes.size(), expectedBoxes.size()) << run.transcript;
  EXPECT_EQ(std::vector<std::string>(boxes.end() - expectedBoxes.size(), boxes.end()), expectedBoxes);
  // The last page tells what became of the run's files.
  const char* closing = !fileCopied   ? "The installation was stopped before any file was copied, press Finish to close Install."
                        : deleteFiles ? "The installation was stopped and its files were removed, press Finish to close Install."
                                      : "The installation was stopped; the files copied were kept, press Finish to close Install.";
  EXPECT_EQ(LastLine(run.transcript, "text 256 263 "), std::string("text 256 263 ") + closing) << run.transcript;
  EXPECT_EQ(Lines(run.transcript, "text 256 263 Installation has completed").size(), 0u);
  EXPECT_EQ(Lines(run.transcript, "text 256 263 Files finished Copying.").size(), 0u);

  ASSERT_EQ(log.rfind(EarlierSection, 0), 0u) << log;
  std::vector<std::string> records = LastSectionRecords(log);
  // A run whose files stay says it was stopped, so that it is never taken
  // for a complete one.
  std::vector<std::string> ending = deleteFiles || !fileCopied ? std::vector<std::string>{"<Removed>", "<End>"}
                                                               : std::vector<std::string>{"<Stopped>", "<End>"};
  ASSERT_GE(records.size(), ending.size()) << log;
  EXPECT_EQ(std::vector<std::string>(records.end() - ending.size(), records.end()), ending) << log;
  records.resize(records.size() - ending.size());
  if (stop.recordsCutShort) {
    ASSERT_LE(records.size(), stop.records.size()) << log;
    EXPECT_EQ(records, std::vector<std::string>(stop.records.begin(), stop.records.begin() + records.size()));
  } else {
    EXPECT_EQ(records, stop.records);
  }

  for (const std::string& record : records) {
    if (record.rfind("<FileInst>,", 0) != 0) continue;
    EXPECT_EQ(Exists(record.substr(11)), !deleteFiles) << record;
  }
  // After the removal the bar stands at its start again; a bar that never
  // moved (no member reached, so no file made) has no arm line at all.
  std::string lastArm = LastLine(run.transcript, "arm 256 264 ");
  bool barMoved = std::any_of(records.begin(), records.end(),
                              [](const std::string& r) { return r.rfind("<FileInst>,", 0) == 0; });
  if (deleteFiles) {
    EXPECT_EQ(lastArm, barMoved ? "arm 256 264 0" : "") << run.transcript;
  }
  // Each deleted file moves the bar back a step as it goes, before the
  // wizard puts it to its start.
  if (deleteFiles && fileCopied) {
    size_t answered = run.transcript.rfind("msgbox 0x5034 \"Do you wish to delete");
    ASSERT_NE(answered, std::string::npos) << run.transcript;
    std::vector<std::string> after = Lines(run.transcript.substr(answered), "arm 256 264 ");
    long removed = std::count_if(records.begin(), records.end(),
                                 [](const std::string& r) { return r.rfind("<FileInst>,", 0) == 0; });
    EXPECT_GE(static_cast<long>(after.size()), removed) << run.transcript;
    for (size_t k = 1; k < after.size(); ++k)
      EXPECT_LT(std::stol(after[k].substr(12)), std::stol(after[k - 1].substr(12))) << run.transcript;
  }
  EXPECT_EQ(Read("C:\\OLD\\keep.txt"), "from an earlier run");
  EXPECT_TRUE(Exists("C:\\APPS\\SAMPLE"));
  std::string state = LastLine(Tool({"installed"}).output, "Sample ");
  EXPECT_NE(state.find(deleteFiles || !fileCopied ? " removed " : " incomplete "), std::string::npos) << state;
  if (stop.sampleExeExists) {
    EXPECT_EQ(Read("C:\\APPS\\SAMPLE\\sample.exe"), "the user's own");
  }
  EXPECT_EQ(Read("C:\\CONFIG.SYS"), configBefore);
  EXPECT_EQ(Objects(), "");
}

// Three cases with two answers give six tests, with names such as OverwritePromptCancelThenDelete.
INSTANTIATE_TEST_SUITE_P(Stops, StoppedInstall, ::testing::Combine(::testing::ValuesIn(StopCases), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "ThenDelete" : "ThenKeep");
                         });

TEST_F(InstallerTest, SecondCancelWhileCopyingEndsAtOnceWithoutEndRecord) {
  std::vector<StoredMember> members = ManyMembers();
  std::string payload = Payload(SampleSettings(), {{0, StoredAceArchive(members), int(members.size())}});

  RunResult run = Install(payload, Steps(ChooseDefaults, {"press 256 260", "press! 256 258", "press! 256 258"}));

  EXPECT_EQ(run.exitCode, 6);
  EXPECT_EQ(Lines(run.transcript, "dialog-close 256 0").size(), 1u) << run.transcript;
  EXPECT_TRUE(Lines(run.transcript, "msgbox-open ").empty()) << run.transcript;
  EXPECT_EQ(Read(LogFilePath).find("<End>"), std::string::npos);
}

}  // namespace
