// A newer version installed over an earlier one: the files it replaces are
// kept until the run ends, so that a stopped upgrade leaves the earlier
// installation as it was and a completed one leaves no copies behind.
#include <filesystem>

#include "core/installstate.h"
#include "platform/emu.h"
#include "system/keptfiles.h"
#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> ChooseBothPackages = {
    "press 256 260", "select 305 306 0 1", "press 305 313", "cursor 311 312 0", "press 311 313", "press 300 304",
};

class UpgradeTest : public InstallerTest {
 protected:
  void SetUp() override {
    InstallerTest::SetUp();
    std::vector<std::string> settings = SampleSettings();
    settings[7] = settings[8] = "";
    settings[11] = "2";
    settings.push_back("Sample extras");
    std::string first = Payload(settings, {{0, StoredAceArchive(Version("1")), 2}, {1, StoredAceArchive(Extras("1")), 1}});
    RunResult run = Install(first, Steps(ChooseBothPackages, {"press 256 260", "answer no", "press 256 260"}));
    ASSERT_EQ(run.exitCode, 0) << run.transcript;
    settings[1] = "2.0";
    std::vector<StoredMember> second = Version("2");
    second.push_back({"new.txt", "only in 2"});
    upgrade = Payload(settings, {{0, StoredAceArchive(second), 3}, {1, StoredAceArchive(Extras("2")), 1}});
  }

  static std::vector<StoredMember> Version(const std::string& v) {
    return {{"doc\\readme.txt", "readme " + v + "\r\n"}, {"sample.exe", std::string(2000, v[0])}};
  }
  static std::vector<StoredMember> Extras(const std::string& v) { return {{"extra.txt", "extra " + v}}; }

  void ExpectVersion(const std::string& v, const std::string& what) {
    EXPECT_EQ(Read("C:\\APPS\\SAMPLE\\doc\\readme.txt"), "readme " + v + "\r\n") << what;
    EXPECT_EQ(Read("C:\\APPS\\SAMPLE\\sample.exe"), std::string(2000, v[0])) << what;
    EXPECT_EQ(Read("C:\\APPS\\SAMPLE\\extra.txt"), "extra " + v) << what;
  }

  // Names below the destination that are kept copies.
  std::vector<std::string> KeptCopies() {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(Host("C:\\APPS\\SAMPLE"))) {
      std::string name = entry.path().filename().string();
      if (name.size() > 5 && name.compare(name.size() - 5, 5, KeptSuffix) == 0) found.push_back(name);
    }
    return found;
  }

  std::string upgrade;
};

TEST_F(UpgradeTest, StoppedUpgradeWithRemovalLeavesTheEarlierInstallation) {
  // All for the first package, Cancel at the second package's question.
  RunResult run = Install(upgrade, Steps(ChooseBothPackages, {"press 256 260", "press 269 268", "press 269 267",
                                                              "answer ok", "answer yes", "press 256 260"}));
  EXPECT_EQ(run.exitCode, 6) << run.transcript;
  ExpectVersion("1", "after the removal");
  EXPECT_FALSE(Exists("C:\\APPS\\SAMPLE\\new.txt"));
  EXPECT_EQ(KeptCopies(), std::vector<std::string>{});
  // Readers of the log still find every file of the run as installed.
  std::string log = Read(LogFilePath);
  EXPECT_NE(log.find("<FileKept>,C:\\APPS\\SAMPLE\\doc\\readme.txt\r\n"
                     "<FileInst>,C:\\APPS\\SAMPLE\\doc\\readme.txt\r\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("<FileInst>,C:\\APPS\\SAMPLE\\new.txt\r\n"), std::string::npos);
}

TEST_F(UpgradeTest, EndedUpgradeDeletesTheKeptCopies) {
  struct Case {
    const char* what;
    std::vector<std::string> steps;
    const char* version;
    int exitCode;
  } cases[] = {
      {"completed", {"press 256 260", "press 269 268", "press 269 268", "answer no", "press 256 260"}, "2", 0},
      {"stopped, copied files kept",
       {"press 256 260", "press 269 268", "press 269 267", "answer ok", "answer no", "press 256 260"},
       "2", 6},
  };
  for (const Case& c : cases) {
    RunResult run = Install(upgrade, Steps(ChooseBothPackages, c.steps));
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.transcript;
    EXPECT_EQ(Read("C:\\APPS\\SAMPLE\\doc\\readme.txt"), "readme 2\r\n") << c.what;
    EXPECT_EQ(KeptCopies(), std::vector<std::string>{}) << c.what;
  }
}

// Killed after the first file was kept: the kept copy is not lost, and
// settling the log puts it back.
TEST_F(UpgradeTest, KilledUpgradeIsSettledFromTheLog) {
  faultPlan = "move:2:kill";
  RunResult run = Install(upgrade, Steps(ChooseBothPackages, {"press 256 260", "press 269 268", "answer-all no"}));
  faultPlan.clear();
  ASSERT_TRUE(run.killed) << run.transcript;
  EXPECT_EQ(Read("C:\\APPS\\SAMPLE\\doc\\readme.txt"), "readme 2\r\n");
  EXPECT_EQ(KeptCopies(), std::vector<std::string>{std::string("readme.txt") + KeptSuffix});

  LogPath[0] = 'C';
  EXPECT_EQ(SettleKeptFiles(), 1);
  ExpectVersion("1", "after settling");
  EXPECT_EQ(KeptCopies(), std::vector<std::string>{});
  EXPECT_EQ(SettleKeptFiles(), 0);  // once is enough
}

}  // namespace
