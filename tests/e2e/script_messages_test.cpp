// A script that cannot go on says what the installer shows: the windows open
// with their ids and texts, and the window that waits, never the splash.
#include "tests/e2e/harness.h"

namespace {

std::string OnePackage() { return Payload(SampleSettings(), {{0, StoredAceArchive(SampleMembers()), 3}}); }

TEST_F(InstallerTest, AScriptThatEndsTooSoonNamesTheWizardNotTheSplash) {
  struct Case {
    const char* what;
    std::vector<std::string> steps;
    const char* message;
    const char* status;  // the wizard's status line, with the splash after it
  };
  const Case cases[] = {
      {"no step at all", {},
       "line 0: the script has ended, but dialog 256 waits for input; on the screen: ",
       "Press Next to begin the installation..."},
      {"the last page without Finish", Steps(ChooseDefaults, {"press 256 260", "answer no", "answer no"}),
       "the script has ended, but dialog 256 waits for input; on the screen: ",
       "Installation has completed, press Finish to close Install."},
      {"a dialog that is not open", {"press 305 313"}, "dialog 305 did not appear",
       "Press Next to begin the installation..."},
  };
  settings = "TARVEN_SCRIPT_TIMEOUT=2";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunResult run = Install(OnePackage(), c.steps);
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    // The open windows, in whatever order they stand: the splash may be
    // above the wizard or below it.
    EXPECT_NE(run.output.find("dialog 256 \"Sample Installer\" (\"" + std::string(c.status) + "\")"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("dialog 271"), std::string::npos) << run.output;
  }
}

}  // namespace
