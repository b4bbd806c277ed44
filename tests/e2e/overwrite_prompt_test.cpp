// The overwrite prompt's answers for files that exist before the run, and
// the wizard's Cancel button, which is off while the prompt waits.
#include "tests/e2e/harness.h"

namespace {

struct PromptCase {
  const char* name;
  std::vector<std::string> answers;  // one press a prompt shown, or overwrite steps
  bool replaced;                     // both existing files replaced
  size_t prompts = 0;                // prompts shown, when not one an answer
};

void PrintTo(const PromptCase& prompt, std::ostream* out) { *out << prompt.name; }

const PromptCase PromptCases[] = {
    {"YesToEach", {"press 269 265", "press 269 265"}, true},
    {"NoToEach", {"press 269 266", "press 269 266"}, false},
    {"AllAtTheFirst", {"press 269 268"}, true},
    {"OverwriteAll", {"overwrite all"}, true, 1},
    {"OverwriteNone", {"overwrite none"}, false, 2},
    {"AskAgainAfterNone", {"overwrite none", "overwrite ask", "press 269 265", "press 269 265"}, true, 2},
};

class OverwritePromptTest : public InstallerTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(OverwritePromptTest, AnswersDecideWhichExistingFilesAreReplaced) {
  const PromptCase& prompt = GetParam();
  Write("C:\\APPS\\SAMPLE\\doc\\readme.txt", "old readme");
  Write("C:\\APPS\\SAMPLE\\sample.exe", "old program");
  std::string payload = Payload(SampleSettings(), {{0, StoredAceArchive(SampleMembers()), 3}});

  RunResult run = Install(payload, Steps(Steps(ChooseDefaults, {"press 256 260"}),
                                         Steps(prompt.answers, {"answer no", "answer no", "press 256 260"})));

  EXPECT_EQ(run.exitCode, 0);
  size_t prompts = prompt.prompts ? prompt.prompts : prompt.answers.size();
  EXPECT_EQ(Lines(run.transcript, "dialog-open 269").size(), prompts) << run.transcript;
  EXPECT_EQ(Read("C:\\APPS\\SAMPLE\\doc\\readme.txt"), prompt.replaced ? "Read me first.\r\n" : "old readme");
  EXPECT_EQ(Read("C:\\APPS\\SAMPLE\\sample.exe"), prompt.replaced ? std::string(3000, 'x') : "old program");
  EXPECT_EQ(Occurrences(Read(LogFilePath), "<FileInst>"), prompt.replaced ? 2 : 0);
  // Off for every prompt, on again for every answer.
  std::vector<std::string> cancel = Lines(run.transcript, "enable 256 258 ");
  std::vector<std::string> expected;
  for (size_t i = 0; i < prompts; ++i) {
    expected.push_back("enable 256 258 0");
    expected.push_back("enable 256 258 1");
  }
  ASSERT_GE(cancel.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(cancel.end() - expected.size(), cancel.end()), expected);
  EXPECT_TRUE(Lines(run.transcript, "msgbox-open 0x5040").empty()) << run.transcript;
}

INSTANTIATE_TEST_SUITE_P(Answers, OverwritePromptTest, ::testing::ValuesIn(PromptCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
