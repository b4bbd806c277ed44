// A run recorded with TARVEN_RECORD and its recording run again as a script:
// the same installation, unattended, also where the files to be replaced are
// not there.
#include <fstream>
#include <map>
#include <sstream>

#include "platform/emu.h"
#include "tests/e2e/harness.h"

namespace fs = std::filesystem;

namespace {

struct ReplayCase {
  const char* name;
  const char* typed;                 // TEXT of a type step into the destination field; nullptr: kept
  const char* destination;           // where the files go
  bool filesExist;                   // the package's two files are there before the run
  std::vector<std::string> answers;  // to the overwrite prompts
  const char* overwriteStep;         // what the recording makes of them; nullptr: they stand as pressed
};

void PrintTo(const ReplayCase& replay, std::ostream* out) { *out << replay.name; }

const char* const Kept = "C:\\APPS\\SAMPLE";

const ReplayCase ReplayCases[] = {
    {"TypedDestination", "\"C:\\\\My Tools #2 \"", "C:\\My Tools #2 ", false, {}, nullptr},
    {"YesToEach", nullptr, Kept, true, {"press 269 265", "press 269 265"}, "overwrite all"},
    {"AllAtTheFirst", nullptr, Kept, true, {"press 269 268"}, "overwrite all"},
    {"NoToEach", nullptr, Kept, true, {"press 269 266", "press 269 266"}, "overwrite none"},
    {"YesThenNo", nullptr, Kept, true, {"press 269 265", "press 269 266"}, nullptr},
};

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// What the program showed, as the transcript has it, in strands whose order
// does not depend on how the threads take turns: the splash, the worker's
// prompt (with the wizard's Cancel button, which the prompt turns off and
// on), where the progress bar ended (the wizard reads the count of files
// when it gets round to it, so the steps between vary), and everything else.
// Left out are the display's and the script's own lines, the drives' free
// space (which the run itself changes), the end of the splash (which the
// process's end may overtake) and, when the answers may differ, the prompt.
std::map<std::string, std::vector<std::string>> ProgramEvents(const std::string& transcript, bool withPrompt) {
  std::map<std::string, std::vector<std::string>> strands;
  for (const std::string& line : SplitLines(transcript)) {
    bool own = line.rfind("display ", 0) == 0 || line.rfind("step ", 0) == 0 || line.rfind("input ", 0) == 0;
    if (own || line.rfind("item 311 ", 0) == 0 || line.rfind("dialog-close 271 ", 0) == 0) continue;
    bool prompt = (line + " ").find(" 269 ") != std::string::npos || line.rfind("enable 256 258 ", 0) == 0;
    if (prompt && !withPrompt) continue;
    if (line.rfind("arm ", 0) == 0) strands["progress"] = {line};
    else if ((line + " ").find(" 271 ") != std::string::npos) strands["splash"].push_back(line);
    else strands[prompt ? "prompt" : "wizard"].push_back(line);
  }
  return strands;
}

// Names the first line where a strand of the replay differs.
void ExpectSameEvents(const std::map<std::string, std::vector<std::string>>& replayed,
                      const std::map<std::string, std::vector<std::string>>& recorded) {
  for (const auto& [strand, lines] : recorded) {
    SCOPED_TRACE(strand);
    auto it = replayed.find(strand);
    std::vector<std::string> again = it == replayed.end() ? std::vector<std::string>{} : it->second;
    size_t n = 0;
    while (n < lines.size() && n < again.size() && lines[n] == again[n]) ++n;
    if (n < lines.size() || n < again.size())
      ADD_FAILURE() << "line " << n << ": recorded \"" << (n < lines.size() ? lines[n] : "") << "\", replayed \""
                    << (n < again.size() ? again[n] : "") << "\"";
  }
  EXPECT_EQ(replayed.size(), recorded.size());
}

class RecordReplay : public InstallerTest, public ::testing::WithParamInterface<ReplayCase> {
 protected:
  // The system as it was before the first run: fresh, with the files.
  void Restore(bool withFiles) {
    fs::remove_all(system);
    ASSERT_EQ(EmuInitSystem(system.c_str(), 'C'), 1);
    ASSERT_EQ(EmuUseSystem(system.c_str()), 1);
    if (!withFiles) return;
    Write("C:\\APPS\\SAMPLE\\doc\\readme.txt", "old readme");
    Write("C:\\APPS\\SAMPLE\\sample.exe", "old program");
  }

  struct Result {
    RunResult run;
    std::string log, config, objects, readme, program;
  };

  Result Collect(const RunResult& run, const std::string& destination) {
    return {run, Read(LogFilePath), Read("C:\\CONFIG.SYS"), Objects(), Read(destination + "\\doc\\readme.txt"),
            Read(destination + "\\sample.exe")};
  }
};

std::vector<std::string> RunSteps(const ReplayCase& replay) {
  std::vector<std::string> steps = {"press 256 260", "select 305 306 0", "press 305 313", "cursor 311 312 0",
                                    "press 311 313"};
  if (replay.typed) steps.push_back("type 300 301 " + std::string(replay.typed));
  steps.push_back("press 300 304");
  steps.push_back("press 256 260");
  steps.insert(steps.end(), replay.answers.begin(), replay.answers.end());
  return Steps(steps, {"answer yes", "answer yes", "press 256 260"});
}

TEST_P(RecordReplay, TheRecordingRepeatsTheInstallation) {
  const ReplayCase& replay = GetParam();
  Restore(replay.filesExist);
  std::string payload = Payload(SampleSettings(), {{0, StoredAceArchive(SampleMembers()), 3}});

  fs::path recording = root / "recorded.txt";
  settings = "TARVEN_RECORD='" + recording.string() + "'";
  Result first = Collect(Install(payload, RunSteps(replay)), replay.destination);
  settings.clear();
  ASSERT_EQ(first.run.exitCode, 0) << first.run.transcript;
  std::ifstream in(recording);
  std::stringstream content;
  content << in.rdbuf();
  std::vector<std::string> recorded = SplitLines(content.str());
  ASSERT_FALSE(recorded.empty());
  EXPECT_EQ(recorded[0].rfind("# Recorded from a run in the script display", 0), 0u) << content.str();

  std::vector<std::string> prompts = Lines(content.str(), "press 269 ");
  if (replay.overwriteStep) {
    EXPECT_EQ(recorded.at(1), replay.overwriteStep) << content.str();
    EXPECT_TRUE(prompts.empty()) << content.str();
  } else {
    EXPECT_EQ(prompts, replay.answers) << content.str();
  }

  Restore(replay.filesExist);
  Result again = Collect(Install(payload, recorded), replay.destination);
  EXPECT_EQ(again.run.exitCode, 0) << again.run.transcript;
  EXPECT_EQ(again.log, first.log);
  EXPECT_EQ(again.config, first.config);
  EXPECT_EQ(again.objects, first.objects);
  EXPECT_EQ(again.readme, first.readme);
  EXPECT_EQ(again.program, first.program);
  bool samePrompts = !replay.overwriteStep;
  ExpectSameEvents(ProgramEvents(again.run.transcript, samePrompts), ProgramEvents(first.run.transcript, samePrompts));

  if (replay.overwriteStep) {
    // Where nothing is to be replaced, the same script installs unattended.
    Restore(false);
    RunResult fresh = Install(payload, recorded);
    EXPECT_EQ(fresh.exitCode, 0) << fresh.transcript;
    EXPECT_TRUE(Lines(fresh.transcript, "dialog-open 269").empty());
    EXPECT_EQ(Read(std::string(replay.destination) + "\\sample.exe"), std::string(3000, 'x'));
  }
}

// Cancel while the files are copied comes while the worker is at work: the
// recording presses it without waiting for rest, so that the replay stops
// the copying too instead of waiting for its end.
TEST_F(RecordReplay, CancelWhileCopyingIsRecordedInTheMarkedForm) {
  std::vector<StoredMember> members;
  for (int i = 0; i < 200; ++i) members.push_back({"data\\file" + std::to_string(i) + ".bin", std::string(65536, 'd')});
  std::string payload = Payload(SampleSettings(), {{0, StoredAceArchive(members), 200}});
  fs::path recording = root / "recorded.txt";
  settings = "TARVEN_RECORD='" + recording.string() + "'";
  // The Cancel may come before the first file is copied, and then no
  // question whether to delete it comes either: answer-all takes both.
  RunResult first = Install(payload, Steps(ChooseDefaults, {"press 256 260", "press! 256 258", "answer-all no",
                                                            "press 256 260"}));
  settings.clear();
  ASSERT_EQ(first.exitCode, 6) << first.transcript;
  std::ifstream in(recording);
  std::stringstream content;
  content << in.rdbuf();
  EXPECT_EQ(Lines(content.str(), "press! ").size(), 1u) << content.str();
  EXPECT_EQ(Lines(content.str(), "press! 256 258").size(), 1u) << content.str();

  Restore(false);
  std::vector<std::string> replay = SplitLines(content.str());
  for (std::string& step : replay)
    if (step == "answer no") step = "answer-all no";
  RunResult again = Install(payload, replay);
  EXPECT_EQ(again.exitCode, 6) << again.transcript;
  std::string log = Read(LogFilePath);
  EXPECT_LT(Occurrences(log, "<FileInst>"), 200);
  EXPECT_EQ(Lines(again.transcript, "msgbox-open 0x5034 \"Sample Installer\" \"Do you wish to delete").size(),
            Occurrences(log, "<FileInst>") > 0 ? 1u : 0u)
      << again.transcript;
}

INSTANTIATE_TEST_SUITE_P(Runs, RecordReplay, ::testing::ValuesIn(ReplayCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
