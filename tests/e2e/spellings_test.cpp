// Destinations in every spelling, typed in the dialog or offered by the
// installer: each is refused with a box while the dialog stays open, or
// installed under its one spelling and then wholly uninstalled.
#include "core/exitcodes.h"
#include "tests/e2e/harness.h"

namespace {

struct SpellingCase {
  const char* name;
  const char* typed;     // into the dialog; nullptr: the installer's own default is kept
  const char* offered;   // the installer's default destination
  const char* canonical;  // where it installs; nullptr: refused
  const char* refusal = "";  // what the box says
};

void PrintTo(const SpellingCase& c, std::ostream* out) { *out << c.name; }

const SpellingCase Cases[] = {
    {"StepBack", "C:\\APPS\\..\\SAMPLE", "C:\\APPS\\SAMPLE", "C:\\SAMPLE"},
    {"StepHere", "C:\\.\\SAMPLE", "C:\\APPS\\SAMPLE", "C:\\SAMPLE"},
    {"SlashesAndDoubles", "c:/apps//sample/", "C:\\APPS\\SAMPLE", "C:\\apps\\sample"},
    {"TrailingDotsAndBlanks", "C:\\APPS. \\SAMPLE.", "C:\\APPS\\SAMPLE", "C:\\APPS\\SAMPLE"},
    {"OfferedStepBack", nullptr, "C:\\APPS\\..\\SAMPLE", "C:\\SAMPLE"},
    {"DriveWithoutRoot", "C:SAMPLE", "C:\\APPS\\SAMPLE", nullptr, "it is not a full path"},
    {"Relative", "XZREL", "C:\\APPS\\SAMPLE", nullptr, "it is not a full path"},
    {"OfferedRelative", nullptr, "C:SAMPLE", nullptr, "it is not a full path"},
    {"ForbiddenCharacter", "C:\\A<B", "C:\\APPS\\SAMPLE", nullptr, "OS/2 names cannot hold"},
    {"Wildcard", "C:\\APPS\\*", "C:\\APPS\\SAMPLE", nullptr, "OS/2 names cannot hold"},
    {"UnknownDrive", "Q:\\APPS", "C:\\APPS\\SAMPLE", nullptr, "this system has no drive Q:"},
    {"DeviceName", "C:\\APPS\\Nul.x \\SAMPLE", "C:\\APPS\\SAMPLE", nullptr, "the name of an OS/2 device"},
};

class SpellingTest : public InstallerTest, public ::testing::WithParamInterface<SpellingCase> {};

TEST_P(SpellingTest, IsRefusedWithABoxOrInstalledUnderOneSpellingAndWhollyUninstalled) {
  const SpellingCase& c = GetParam();
  std::vector<std::string> fields = SampleSettings();
  fields[3] = c.offered;
  std::string payload = Payload(fields, {{0, StoredAceArchive(SampleMembers()), 3}});
  std::vector<std::string> steps(ChooseDefaults.begin(), ChooseDefaults.end() - 1);
  if (c.typed) steps.push_back(std::string("type 300 301 ") + c.typed);
  steps.push_back("press 300 304");
  std::string configBefore = Read("C:\\CONFIG.SYS");

  if (!c.canonical) {
    // The dialog stays open after the box: its Cancel is still there to press.
    RunResult run = Install(payload, Steps(steps, {"answer ok cannot be used", "press 300 305", "press 256 258"}));
    EXPECT_EQ(run.exitCode, ExitLeftBeforeCopying) << run.transcript;
    std::string box = LastLine(run.transcript, "msgbox-open ");
    EXPECT_NE(box.find("cannot be used: "), std::string::npos) << run.transcript;
    EXPECT_NE(box.find(c.refusal), std::string::npos) << box;
    EXPECT_FALSE(Exists(LogFilePath));
    return;
  }
  RunResult run = Install(payload, Steps(steps, {"press 256 260", "answer yes", "answer yes", "press 256 260"}));
  ASSERT_EQ(run.exitCode, 0) << run.transcript;
  std::string canonical = c.canonical;
  EXPECT_EQ(Read(canonical + "\\sample.exe"), std::string(3000, 'x'));
  std::string log = Read(LogFilePath);
  EXPECT_NE(log.find("<FileInst>," + canonical + "\\doc\\readme.txt\r\n"), std::string::npos) << log;
  EXPECT_NE(Read("C:\\CONFIG.SYS").find(canonical + ";"), std::string::npos) << "LIBPATH gets the one spelling";

  RunResult uninstall = Tool({"uninstall", "Sample"});
  const std::string& said = uninstall.output;
  EXPECT_EQ(uninstall.exitCode, 0) << said;
  EXPECT_NE(said.find("deleted " + canonical + "\\sample.exe"), std::string::npos) << said;
  EXPECT_FALSE(Exists(canonical));
  EXPECT_EQ(Read("C:\\CONFIG.SYS"), configBefore);
  EXPECT_EQ(Objects(), "");
}

INSTANTIATE_TEST_SUITE_P(Spellings, SpellingTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
