// Power cuts: at every call of the file layer an installation, an upgrade,
// an uninstall or a restore loses power, in each form a file system may
// leave (everything not synced lost; names kept but data not synced lost;
// everything kept), and what must hold after the cut, and after the restore
// or new run that follows it, is checked: CONFIG.SYS a whole old or new
// text with its change logged, an earlier version intact or the new one
// complete, and no file the log names missing unless the log says the run
// stopped.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <tuple>

#include "core/exitcodes.h"
#include "core/installstate.h"
#include "platform/emu.h"
#include "system/bootdrive.h"
#include "system/keptfiles.h"
#include "system/logsections.h"
#include "system/uninstall.h"
#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;

const char* const Forms[] = {"lost", "empty", "kept"};
const std::vector<std::string> InstallAndAnswerEverything = {"press 256 260", "answer-all yes", "press 256 260"};
const char* const Uninstaller = "C:\\OS2\\INSTALL\\TARVUNIN.EXE";

std::vector<StoredMember> Version(const std::string& v) {
  return {{"doc\\readme.txt", "readme " + v + "\r\n"}, {"sample.exe", std::string(2000, v[0])}};
}

class PowerCutSweep : public InstallerTest {
 protected:
  void SetUp() override {
    InstallerTest::SetUp();
    std::vector<std::string> fields = SampleSettings();
    fields[7] = "USER,guest,2,SAMPLE,%INSTALLPATH%,1";
    fields[1] = "1.0";
    first = Payload(fields, {{0, StoredAceArchive(Version("1")), 2}});
    fields[1] = "2.0";
    second = Payload(fields, {{0, StoredAceArchive(Version("2")), 2}});
    steps = Steps(ChooseDefaults, InstallAndAnswerEverything);
    // Over the first version: All at the question whether to overwrite.
    upgradeSteps = Steps(ChooseDefaults, {"press 256 260", "press 269 268", "answer-all yes", "press 256 260"});
  }

  void FreshSystem() {
    fs::remove_all(system);
    ASSERT_EQ(EmuInitSystem(system.c_str(), 'C'), 1);
    ASSERT_EQ(EmuUseSystem(system.c_str()), 1);
  }

  // The last section of the log, as the uninstaller reads it.
  LogSection LastSection() {
    std::vector<LogSection> sections;
    UseBootDrivePaths();
    EXPECT_EQ(ReadLogSections(LogPath, sections), 1);
    return sections.empty() ? LogSection{} : sections.back();
  }

  // What must hold whatever the cut: CONFIG.SYS whole and, once changed,
  // logged; no file the log names missing from a section that completed.
  void ExpectConsistent(const std::string& where, const std::string& oldConfig, const std::string& newConfig) {
    std::string config = Read("C:\\CONFIG.SYS");
    EXPECT_TRUE(config == oldConfig || config == newConfig) << where << ": CONFIG.SYS partial: " << config;
    std::string log = Read(LogFilePath);
    if (config == newConfig && newConfig != oldConfig) {
      EXPECT_NE(log.find("<CSAddLine>,SET USER=guest"), std::string::npos) << where << ": change not logged";
    }
    LogSection section = LastSection();
    if (section.state != SectionComplete) return;
    for (const std::string& record : section.records) {
      std::string file;
      if (RecordValue(record, "<FileInst>", &file)) {
        EXPECT_TRUE(Exists(file)) << where << ": " << file << " missing from a completed run";
      }
    }
  }

  // Every file of the product is one version, whole; with removed, a file
  // may also be gone.
  void ExpectWholeVersion(const std::string& where, const std::set<std::string>& allowed, bool removed = false) {
    std::string readme = Read("C:\\APPS\\SAMPLE\\doc\\readme.txt");
    std::string exe = Read("C:\\APPS\\SAMPLE\\sample.exe");
    bool whole = false;
    for (const std::string& v : allowed) {
      bool readmeWhole = readme == "readme " + v + "\r\n" || (removed && !Exists("C:\\APPS\\SAMPLE\\doc\\readme.txt"));
      bool exeWhole = exe == std::string(2000, v[0]) || (removed && !Exists("C:\\APPS\\SAMPLE\\sample.exe"));
      whole = whole || (readmeWhole && exeWhole);
    }
    EXPECT_TRUE(whole) << where << ": readme \"" << readme << "\", sample.exe of " << exe.size() << " bytes";
  }

  // Runs body in a child with the cut planned at call n; 1 when it was made.
  int CutInChild(unsigned n, int form, const std::function<void()>& body) {
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
      EmuPowerCutAt(n, form);
      body();
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EmuUseSystem(system.c_str());  // forget what this process cached
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

  std::string first, second;
  std::vector<std::string> steps, upgradeSteps;
};

// With CONFIG.SYS changed, and with its question answered No, so that no
// sync of the change covers what the closing steps wrote before "<End>".
TEST_F(PowerCutSweep, Installation) {
  struct Run {
    const char* what;
    std::vector<std::string> steps;
    bool changesConfig;
  } runs[] = {
      {"CONFIG.SYS changed", steps, true},
      {"CONFIG.SYS left", Steps(ChooseDefaults, {"press 256 260", "answer yes", "answer no", "press 256 260"}), false},
  };
  for (const Run& r : runs) {
    FreshSystem();
    std::string oldConfig = Read("C:\\CONFIG.SYS");
    ASSERT_EQ(Install(first, r.steps).exitCode, ExitInstalled) << r.what;
    std::string newConfig = Read("C:\\CONFIG.SYS");
    ASSERT_EQ(newConfig != oldConfig, r.changesConfig) << r.what;
    std::string uninstaller = Read(Uninstaller);
    ASSERT_FALSE(uninstaller.empty()) << r.what;
    int cuts = 0;
    for (int form = 0; form < 3; ++form)
      for (unsigned n = 1; n < 400; n += SweepStride) {
        FreshSystem();
        powerCut = std::to_string(n) + ":" + Forms[form];
        RunResult run = Install(first, r.steps);
        powerCut.clear();
        if (run.transcript.find("powercut " + std::to_string(n) + " ") == std::string::npos) break;
        ++cuts;
        std::string where = std::string("install, ") + r.what + ", cut " + std::to_string(n) + ":" + Forms[form];
        ExpectConsistent(where, oldConfig, newConfig);
        LogSection last = LastSection();
        if (last.product.empty()) continue;
        // The shared uninstaller a completed run placed is whole.
        if (last.state == SectionComplete) {
          EXPECT_TRUE(Read(Uninstaller) == uninstaller) << where << ": the uninstaller is not whole";
        }
        // What the run left can be uninstalled, finished or not, CONFIG.SYS
        // lines and all.
        UninstallRequest request;
        request.product = "Sample";
        request.unfinished = 1;
        EXPECT_EQ(UninstallProduct(request), 0) << where;
        EXPECT_EQ(Read("C:\\CONFIG.SYS"), oldConfig) << where;
      }
    EXPECT_GT(cuts, 0) << r.what;
  }
}

// Completed, or stopped at the second file with the copied one kept: after
// the cut and the restore each file is its earlier version intact or the new
// one complete, and all of them new once the log says the upgrade completed.
TEST_F(PowerCutSweep, Upgrade) {
  struct Run {
    const char* what;
    std::vector<std::string> steps;
    std::string readme;  // the readme a run without a cut leaves
    int exitCode;        // the upgrade's without a cut
  } runs[] = {
      {"completed", upgradeSteps, "2", ExitInstalled},
      {"stopped, copied file kept",
       Steps(ChooseDefaults, {"press 256 260", "press 269 265", "press 269 267", "answer ok", "answer no",
                              "press 256 260"}),
       "2", ExitStopped},
  };
  for (const Run& r : runs) {
    FreshSystem();
    ASSERT_EQ(Install(first, steps).exitCode, 0);
    ASSERT_EQ(Install(second, r.steps).exitCode, r.exitCode) << r.what;
    EXPECT_EQ(Read("C:\\APPS\\SAMPLE\\doc\\readme.txt"), "readme " + r.readme + "\r\n") << r.what;
    int cuts = 0;
    for (int form = 0; form < 3; ++form)
      for (unsigned n = 1; n < 400; n += SweepStride) {
        FreshSystem();
        ASSERT_EQ(Install(first, steps).exitCode, 0);
        std::string installedConfig = Read("C:\\CONFIG.SYS");
        std::string where = std::string("upgrade ") + r.what + ", cut " + std::to_string(n) + ":" + Forms[form];
        powerCut = std::to_string(n) + ":" + Forms[form];
        RunResult run = Install(second, r.steps);
        powerCut.clear();
        if (run.transcript.find("powercut " + std::to_string(n) + " ") == std::string::npos) break;
        ++cuts;
        // The restore puts the earlier version back, or the new one stands.
        UseBootDrivePaths();
        EXPECT_GE(SettleKeptFiles(), 0) << where;
        ExpectConsistent(where, installedConfig, installedConfig);
        LogSection last = LastSection();
        bool upgraded = last.version == "2.0" && last.state == SectionComplete && std::string(r.what) == "completed";
        if (upgraded) ExpectWholeVersion(where, {"2"});
        for (const auto& [file, earlier, later] :
             {std::tuple<const char*, std::string, std::string>{"C:\\APPS\\SAMPLE\\doc\\readme.txt", "readme 1\r\n", "readme 2\r\n"},
              {"C:\\APPS\\SAMPLE\\sample.exe", std::string(2000, '1'), std::string(2000, '2')}}) {
          std::string bytes = Read(file);
          EXPECT_TRUE(bytes == earlier || bytes == later) << where << ": " << file << " of " << bytes.size() << " bytes";
        }
      }
    EXPECT_GT(cuts, 0) << r.what;
  }
}

TEST_F(PowerCutSweep, Uninstall) {
  int cuts = 0;
  for (int form = 0; form < 3; ++form)
    for (unsigned n = 1; n < 400; n += SweepStride) {
      FreshSystem();
      std::string oldConfig = Read("C:\\CONFIG.SYS");
      ASSERT_EQ(Install(first, steps).exitCode, 0);
      std::string newConfig = Read("C:\\CONFIG.SYS");
      std::string where = "uninstall, cut " + std::to_string(n) + ":" + Forms[form];
      int cut = CutInChild(n, form, [] {
        UninstallRequest request;
        request.product = "Sample";
        UninstallProduct(request);
      });
      if (!cut) break;
      ++cuts;
      std::string config = Read("C:\\CONFIG.SYS");
      EXPECT_TRUE(config == oldConfig || config == newConfig) << where << ": CONFIG.SYS partial";
      std::vector<LogSection> sections;
      UseBootDrivePaths();
      ASSERT_EQ(ReadLogSections(LogPath, sections), 1) << where;
      bool marked = !sections.empty() && sections[0].state == SectionUninstalled;
      if (marked) {
        EXPECT_EQ(config, oldConfig) << where << ": marked uninstalled with its CONFIG.SYS lines in";
        EXPECT_FALSE(Exists("C:\\APPS\\SAMPLE\\sample.exe")) << where << ": marked uninstalled with its files in";
      } else {
        // Whatever is left is whole, and uninstalling again finishes.
        ExpectWholeVersion(where, {"1"}, true);
        UninstallRequest request;
        request.product = "Sample";
        EXPECT_EQ(UninstallProduct(request), 0) << where;
      }
      EXPECT_EQ(Read("C:\\CONFIG.SYS"), oldConfig) << where;
    }
  EXPECT_GT(cuts, 0);
}

// An upgrade killed after it replaced the first file, then restored: the
// restore loses power, and the restore after it gives back the earlier
// version whole.
TEST_F(PowerCutSweep, Restore) {
  int cuts = 0;
  for (int form = 0; form < 3; ++form)
    for (unsigned n = 1; n < 400; n += SweepStride) {
      FreshSystem();
      ASSERT_EQ(Install(first, steps).exitCode, 0);
      faultPlan = "move:2:kill";  // the second file is being kept
      ASSERT_TRUE(Install(second, upgradeSteps).killed);
      faultPlan.clear();
      ASSERT_TRUE(Exists("C:\\APPS\\SAMPLE\\doc\\readme.txt~KEPT"));
      std::string where = "restore, cut " + std::to_string(n) + ":" + Forms[form];
      if (!CutInChild(n, form, [] { SettleKeptFiles(); })) break;
      ++cuts;
      UseBootDrivePaths();
      EXPECT_GE(SettleKeptFiles(), 0) << where;
      ExpectWholeVersion(where, {"1"});
      EXPECT_FALSE(Exists("C:\\APPS\\SAMPLE\\doc\\readme.txt~KEPT")) << where;
    }
  EXPECT_GT(cuts, 0);
}

}  // namespace
