// A product's installations in the order users meet them: reinstalls,
// upgrades, downgrades, killed runs and what users do after them (the
// installer again, `restore`, `uninstall --unfinished`, `uninstall`).
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "platform/emu.h"
#include "system/keptfiles.h"
#include "core/exitcodes.h"
#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;

const char* const Destination = "C:\\APPS\\SAMPLE";

// A release of the product: its version and, for each package, its files
// (name below the destination -> bytes).
struct Release {
  std::string version;
  std::vector<std::map<std::string, std::string>> packages;
  std::string product = "Sample";
  std::string setVariables = "USER,guest,2";  // CONFIG.SYS SET entries
  std::string pathVariables = "LIBPATH,%INSTALLPATH%";
};

// Both files of the sample, the version in their bytes, plus those given.
Release Sample(const std::string& version, std::map<std::string, std::string> more = {}) {
  std::map<std::string, std::string> files = {{"doc\\readme.txt", "readme " + version + "\r\n"},
                                              {"sample.exe", std::string(2000, version[0])}};
  files.insert(more.begin(), more.end());
  return {version, {files}};
}

struct ToolRun {
  int exitCode = -1;
  bool killed = false;
  std::string out;
  std::string transcript;
};

class ProductHistory : public InstallerTest {
 protected:
  std::string PayloadOf(const Release& release) {
    std::vector<std::string> settings = SampleSettings();
    settings[0] = release.product;
    settings[1] = release.version;
    settings[7] = release.setVariables;
    settings[8] = release.pathVariables;
    settings[11] = std::to_string(release.packages.size());
    settings.resize(12);
    std::vector<PackageArchive> archives;
    for (size_t i = 0; i < release.packages.size(); ++i) {
      std::vector<StoredMember> members;
      for (const auto& [name, bytes] : release.packages[i]) members.push_back({name, bytes});
      archives.push_back({(int)i, StoredAceArchive(members), (int)members.size()});
      settings.push_back("Package " + std::to_string(i + 1));
    }
    return Payload(settings, archives);
  }

  void FreshSystem() {
    fs::remove_all(system);
    ASSERT_EQ(EmuInitSystem(system.c_str(), 'C'), 1);
    EmuUseSystem(system.c_str());
  }

  // Every package, the first drive, the default destination, every
  // question answered yes and every file replaced.
  RunResult Run(const Release& release) {
    std::vector<std::string> steps = {"overwrite all", "press 256 260", "select 305 306"};
    for (size_t i = 0; i < release.packages.size(); ++i) steps.back() += " " + std::to_string(i);
    steps.insert(steps.end(), {"press 305 313", "cursor 311 312 0", "press 311 313", "press 300 304",
                               "press 256 260", "answer-all yes", "press 256 260"});
    return Install(PayloadOf(release), steps);
  }

  void Installed(const Release& release) {
    RunResult run = Run(release);
    ASSERT_EQ(run.exitCode, 0) << run.transcript;
    ASSERT_EQ(Lines(run.transcript, "msgbox-open 0x5040 ").size(), 0u) << run.transcript;
  }

  // The files of release as the last package that carries each has them.
  std::map<std::string, std::string> FilesOf(const Release& release) {
    std::map<std::string, std::string> files;
    for (const auto& package : release.packages)
      for (const auto& [name, bytes] : package) files[std::string(Destination) + "\\" + name] = bytes;
    return files;
  }

  // Every file of release there with its bytes.
  bool Intact(const Release& release) {
    for (const auto& [name, bytes] : FilesOf(release))
      if (!Exists(name) || Read(name) != bytes) return false;
    return true;
  }

  // Every file below the destination with its bytes.
  std::map<std::string, std::string> FilesThere() {
    std::map<std::string, std::string> files;
    fs::path destination = Host(Destination);
    if (!fs::is_directory(destination)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(destination)) {
      if (entry.is_directory()) continue;
      std::string name = std::string(Destination) + "\\" + fs::relative(entry.path(), destination).string();
      for (char& c : name)
        if (c == '/') c = '\\';
      files[name] = Read(name);
    }
    return files;
  }

  // The files there, for a failure's message: name and first bytes.
  std::string Listing() {
    std::string list;
    for (const auto& [name, bytes] : FilesThere()) list += "\n  " + name + ": " + bytes.substr(0, 12);
    return list;
  }

  ToolRun Tarven(const std::vector<std::string>& args) {
    fs::path transcript = root / "tool-transcript.txt";
    fs::remove(transcript);
    std::string command = "env TARVEN_FAULT='" + faultPlan + "' TARVEN_TRANSCRIPT='" + transcript.string() + "' '" +
                          std::string(TARVEN_PATH) + "' system --system '" + system.string() + "'";
    for (const std::string& arg : args) command += " '" + arg + "'";
    command += " >'" + (root / "tool.txt").string() + "' 2>&1 </dev/null";
    int status = std::system(command.c_str());
    ToolRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.killed = run.exitCode == 128 + SIGKILL;
    std::ifstream in(root / "tool.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    run.out = text.str();
    std::ifstream noted(transcript, std::ios::binary);
    std::ostringstream lines;
    lines << noted.rdbuf();
    run.transcript = lines.str();
    EmuUseSystem(system.c_str());
    return run;
  }

  // `installed` as it prints the product's lines, without the header.
  std::vector<std::string> InstalledLines(const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"installed"};
    args.insert(args.end(), more.begin(), more.end());
    std::istringstream out(Tarven(args).out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(out, line);)
      if (line.rfind("PRODUCT", 0) != 0) lines.push_back(line);
    return lines;
  }
};

// Two packages that carry the same file: the second replaces the run's
// own file, while the file an earlier installation had stays kept once.
TEST_F(ProductHistory, PackagesThatShareAFileInstallOverAnyHistory) {
  auto carrying = [](const std::string& bytes) { return std::map<std::string, std::string>{{"readme.txt", bytes}}; };
  struct Case {
    const char* what;
    std::vector<Release> earlier;
    Release release;
  } cases[] = {
      {"fresh system, three packages", {}, {"1.0", {carrying("one"), carrying("two"), carrying("three")}}},
      {"reinstall of two packages", {{"1.0", {carrying("one"), carrying("two")}}}, {"1.0", {carrying("one"), carrying("two")}}},
      {"upgrade of two packages", {{"0.9", {carrying("old")}}}, {"1.0", {carrying("one"), carrying("two")}}},
  };
  for (const Case& c : cases) {
    ASSERT_NO_FATAL_FAILURE(FreshSystem());
    for (const Release& earlier : c.earlier) Installed(earlier);
    RunResult run = Run(c.release);
    EXPECT_EQ(Lines(run.transcript, "msgbox-open 0x5040 "), std::vector<std::string>{}) << c.what;
    EXPECT_EQ(FilesThere(), FilesOf(c.release)) << c.what;
    std::vector<std::string> installed = InstalledLines();
    ASSERT_FALSE(installed.empty()) << c.what;
    EXPECT_NE(installed.back().find(" complete "), std::string::npos) << c.what << ": " << installed.back();
  }
}

// An upgrade killed after the first file it replaced, or once every file
// is copied (the CONFIG.SYS backup, the "<End>" record), then what users
// do next: the earlier version or the new one is whole after each step.
TEST_F(ProductHistory, KilledUpgradeLeavesOneVersionWholeWhateverFollows) {
  Release earlier = Sample("0.9"), later = Sample("1.0", {{"new.txt", "only in 1.0"}});
  later.setVariables += ",SAMPLE_HOME,%INSTALLPATH%,1";
  struct Step {
    std::vector<std::string> args;  // a tarven command; none: the installer again
    const Release* whole;           // the version that must be whole afterwards
  };
  struct Case {
    const char* plan;
    std::vector<Step> steps;
  } cases[] = {
      {"move:2:kill", {{{"restore"}, &earlier}, {{"uninstall", "Sample", "--version", "1.0", "--unfinished"}, &earlier}}},
      {"move:2:kill", {{{"uninstall", "Sample", "--version", "1.0", "--unfinished"}, &earlier}, {{"restore"}, &earlier}}},
      {"move:2:kill", {{{}, &later}}},
      {"move:2:kill", {{{"restore"}, &earlier}, {{}, &later}}},
      {"copy:1:kill", {{{"restore"}, &earlier}, {{"uninstall", "Sample", "--version", "1.0", "--unfinished"}, &earlier}}},
      {"copy:1:kill", {{{}, &later}}},
  };
  for (const Case& c : cases) {
    ASSERT_NO_FATAL_FAILURE(FreshSystem());
    Installed(earlier);
    faultPlan = c.plan;
    ASSERT_TRUE(Run(later).killed) << c.plan;
    faultPlan.clear();
    std::string done = c.plan;
    for (const Step& step : c.steps) {
      done += step.args.empty() ? ", the installer again" : ", " + step.args[0];
      if (step.args.empty()) Installed(later);
      else EXPECT_EQ(Tarven(step.args).exitCode, 0) << done;
      EXPECT_TRUE(Intact(*step.whole)) << done << ": " << Listing();
    }
  }
}

// Uninstalling a product takes every installation of it, newest first, and
// leaves what another product lists, even one whose name is part of it.
TEST_F(ProductHistory, UninstallTakesTheWholeProductAndNothingElse) {
  std::string config = Read("C:\\CONFIG.SYS");
  Release old = Sample("5.4"), current = Sample("5.6", {{"new.txt", "5.6 only"}});
  old.product = current.product = "XZ Tools";
  old.setVariables = current.setVariables = "XZ_HOME,%INSTALLPATH%,1";
  Release other{"1", {{{"other.txt", "other"}, {"doc\\readme.txt", "readme"}}}, "XZ", "", ""};
  Installed(old);
  Installed(other);
  Installed(current);
  std::vector<std::string> products = InstalledLines({"--products"});
  ASSERT_EQ(products.size(), 2u);
  EXPECT_EQ(products[0].rfind("XZ Tools  5.6      complete     C:\\APPS\\SAMPLE", 0), 0u) << products[0];
  EXPECT_EQ(products[1].rfind("XZ        1        complete     C:\\APPS\\SAMPLE", 0), 0u) << products[1];

  ToolRun run = Tarven({"uninstall", "XZ Tools"});
  EXPECT_EQ(run.exitCode, 0) << run.out;
  std::vector<std::string> left;
  for (const auto& [name, bytes] : FilesThere()) left.push_back(name);
  EXPECT_EQ(left, (std::vector<std::string>{"C:\\APPS\\SAMPLE\\doc\\readme.txt", "C:\\APPS\\SAMPLE\\other.txt"}))
      << run.out;
  EXPECT_EQ(Read("C:\\CONFIG.SYS").find("XZ_HOME"), std::string::npos) << run.out;
  std::vector<std::string> installed = InstalledLines();
  ASSERT_EQ(installed.size(), 3u);
  for (int i : {0, 2}) EXPECT_NE(installed[i].find(" uninstalled "), std::string::npos) << installed[i];

  run = Tarven({"uninstall", "XZ"});
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_TRUE(FilesThere().empty()) << run.out;
  EXPECT_EQ(Read("C:\\CONFIG.SYS"), config) << run.out;
  EXPECT_NE(Tarven({"uninstall", "XZ Tools"}).exitCode, 0);
}

// Two products that each add a directory to LIBPATH, uninstalled in
// either order, with the line edited by the user in between or not: each
// takes its own entry out and nothing else, so that CONFIG.SYS ends as it
// was with the user's edit alone.
TEST_F(ProductHistory, PathListSharedByTwoProductsEndsAsItWas) {
  const std::string libpath = "LIBPATH=.;C:\\OS2\\DLL;";
  struct Case {
    const char* what;
    std::vector<std::string> order;  // products uninstalled, in turn
    bool userEdit;                   // D:\MINE added to the line after both installations
  } cases[] = {
      {"first installed, first uninstalled", {"Sample", "Other"}, false},
      {"last installed, first uninstalled", {"Other", "Sample"}, false},
      {"the user's own entry in between", {"Sample", "Other"}, true},
  };
  for (const Case& c : cases) {
    FreshSystem();
    std::string config = Read("C:\\CONFIG.SYS");
    ASSERT_NE(config.find(libpath + "\r\n"), std::string::npos) << config;
    Release sample = Sample("1.0"), other{"1", {{{"other.dll", "other"}}}, "Other", "", "LIBPATH,C:\\OTHER\\DLL"};
    sample.setVariables = "";
    Installed(sample);
    Installed(other);
    std::string both = Read("C:\\CONFIG.SYS");
    ASSERT_NE(both.find(libpath + "C:\\APPS\\SAMPLE;C:\\OTHER\\DLL;\r\n"), std::string::npos) << both;
    std::string edited = libpath + "D:\\MINE;";
    if (c.userEdit) {
      both.replace(both.find(libpath), libpath.size(), edited);
      Write("C:\\CONFIG.SYS", both);
    }
    std::string outs;
    for (const std::string& product : c.order) {
      ToolRun run = Tarven({"uninstall", product});
      EXPECT_EQ(run.exitCode, 0) << c.what << ": " << run.out;
      outs += run.out;
    }
    std::string expected = config;
    if (c.userEdit) expected.replace(expected.find(libpath), libpath.size(), edited);
    EXPECT_EQ(Read("C:\\CONFIG.SYS"), expected) << c.what << ": " << outs;
    EXPECT_EQ(outs.find("left alone"), std::string::npos) << c.what << ": " << outs;
  }
}

// Two products that each set one SET variable, the second replacing the
// first one's value, uninstalled in either order: the variable goes with
// the last of them. A first product uninstalled before the second came
// leaves the line that the user wrote in between to come back.
TEST_F(ProductHistory, SetVariableOfTwoProductsGoesWithTheLast) {
  struct Case {
    const char* what;
    std::vector<std::string> order;  // products uninstalled, in turn, once both are installed
    bool userLineBetween;  // Sample uninstalled at once, then SET TOOLS=sample written by the user
  } cases[] = {
      {"first installed, first uninstalled", {"Sample", "Other"}, false},
      {"last installed, first uninstalled", {"Other", "Sample"}, false},
      {"the user's line of the same text, after the first one's uninstall", {"Other"}, true},
  };
  for (const Case& c : cases) {
    FreshSystem();
    std::string config = Read("C:\\CONFIG.SYS");
    Release sample = Sample("1.0"), other{"1", {{{"other.dll", "other"}}}, "Other", "TOOLS,other,1", ""};
    sample.setVariables = "TOOLS,sample,1";
    sample.pathVariables = "";
    Installed(sample);
    if (c.userLineBetween) {
      ASSERT_EQ(Tarven({"uninstall", "Sample"}).exitCode, 0);
      config += "SET TOOLS=sample\r\n";
      Write("C:\\CONFIG.SYS", config);
    }
    Installed(other);
    ASSERT_NE(Read("C:\\CONFIG.SYS").find("SET TOOLS=other\r\n"), std::string::npos);
    std::string outs;
    for (const std::string& product : c.order) {
      ToolRun run = Tarven({"uninstall", product});
      EXPECT_EQ(run.exitCode, 0) << c.what << ": " << run.out;
      outs += run.out;
    }
    EXPECT_EQ(Read("C:\\CONFIG.SYS"), config) << c.what << ": " << outs;
    EXPECT_EQ(outs.find("already as before the installation"), std::string::npos) << c.what << ": " << outs;
  }
}

// An older version than the one installed asks first, No being the
// default; the same or a newer one does not ask.
TEST_F(ProductHistory, OlderVersionReplacesANewerOneOnlyOnYes) {
  const std::string question = "msgbox-open 0x5134 \"Sample Installer\" \"Sample 5.10 is installed. Replace it "
                               "with the older version 5.9?\"";
  Installed(Sample("5.10"));
  std::vector<std::string> upToCopying = {"overwrite all", "press 256 260", "select 305 306 0", "press 305 313",
                                          "cursor 311 312 0", "press 311 313", "press 300 304", "press 256 260"};
  // No: the first page again, and nothing changed.
  std::string logBefore = Read(LogFilePath);
  RunResult run = Install(PayloadOf(Sample("5.9")), Steps(upToCopying, {"answer no", "press 256 258"}));
  EXPECT_EQ(run.exitCode, ExitLeftBeforeCopying) << run.transcript;
  EXPECT_EQ(Lines(run.transcript, "msgbox-open 0x5134 "), std::vector<std::string>{question});
  EXPECT_EQ(LastLine(run.transcript, "text 256 263 "), "text 256 263 Press Next to begin the installation...");
  EXPECT_TRUE(Intact(Sample("5.10")));
  EXPECT_EQ(Read(LogFilePath), logBefore);
  // Yes: installed as any version would be.
  run = Install(PayloadOf(Sample("5.9")), Steps(upToCopying, {"answer yes", "answer-all yes", "press 256 260"}));
  EXPECT_EQ(Lines(run.transcript, "msgbox-open 0x5134 ").size(), 1u) << run.transcript;
  EXPECT_TRUE(Intact(Sample("5.9")));
  std::vector<std::string> products = InstalledLines({"--products"});
  ASSERT_EQ(products.size(), 1u);
  EXPECT_EQ(products[0].rfind("Sample   5.9 ", 0), 0u) << products[0];
  // The same version and a newer one go ahead without a word.
  for (const char* version : {"5.9.0", "5.11"}) {
    run = Run(Sample(version));
    EXPECT_EQ(Lines(run.transcript, "msgbox-open 0x51"), std::vector<std::string>{}) << version;
    EXPECT_TRUE(Intact(Sample(version))) << version;
  }
}

// An upgrade starts on the drive and at the destination of the product; the
// same version again starts where the installer says.
TEST_F(ProductHistory, UpgradeStartsWhereTheProductIs) {
  AddDrive('D');
  RunResult run = Install(PayloadOf(Sample("1.0")),
                          {"press 256 260", "select 305 306 0", "press 305 313", "cursor 311 312 1", "press 311 313",
                           "type 300 301 D:\\TOOLS\\SAMPLE", "press 300 304", "press 256 260", "answer-all yes",
                           "press 256 260"});
  ASSERT_TRUE(Exists("D:\\TOOLS\\SAMPLE\\sample.exe")) << run.transcript;
  // OK in each dialog as it opens.
  std::vector<std::string> okInEachDialog = {"overwrite all", "press 256 260", "select 305 306 0", "press 305 313",
                                             "press 311 313",  "press 300 304", "press 256 260", "answer-all yes",
                                             "press 256 260"};
  run = Install(PayloadOf(Sample("2.0")), okInEachDialog);
  EXPECT_EQ(Read("D:\\TOOLS\\SAMPLE\\doc\\readme.txt"), "readme 2.0\r\n") << run.transcript;
  EXPECT_FALSE(Exists(std::string(Destination) + "\\sample.exe"));
  run = Install(PayloadOf(Sample("2.0")), okInEachDialog);
  EXPECT_TRUE(Exists(std::string(Destination) + "\\sample.exe")) << run.transcript;
}

// Every step of a product's life killed at each of its calls, then each
// recovery users have: afterwards the earlier version is intact or the new
// one complete, and a last uninstall leaves nothing of the product and
// CONFIG.SYS as it was before the first installation.
TEST_F(ProductHistory, KillAtEveryCallThenEveryRecovery) {
  const std::string configBefore = Read("C:\\CONFIG.SYS"), objectsBefore = Objects();
  Release earlier = Sample("0.9"), later = Sample("1.0", {{"new.txt", "only in 1.0"}});
  later.setVariables += ",SAMPLE_HOME,%INSTALLPATH%,1";
  const Release none{"", {}};
  // What a step starts from, the step itself (under faultPlan), and the
  // versions one of which must be whole after a recovery.
  struct Step {
    const char* name;
    std::function<void()> arrange;
    std::function<std::string()> run;  // the transcript
    const Release* before;
    const Release* after;
  } steps[] = {
      {"install", [] {}, [&] { return Run(earlier).transcript; }, &none, &earlier},
      {"upgrade", [&] { Installed(earlier); }, [&] { return Run(later).transcript; }, &earlier, &later},
      {"uninstall", [&] { Installed(earlier); Installed(later); },
       [&] { return Tarven({"uninstall", "Sample"}).transcript; }, nullptr, &none},
      {"restore",
       [&] {
         Installed(earlier);
         faultPlan = "move:2:kill";
         Run(later);
       },
       [&] { return Tarven({"restore"}).transcript; }, &earlier, &later},
  };
  // A recovery's exit code; an uninstall that succeeds leaves nothing.
  struct Recovery {
    const char* name;
    std::function<int(const Step&)> run;
    bool uninstalls;
  } recoveries[] = {
      {"the installer again", [&](const Step& step) { return Run(step.after == &none ? later : *step.after).exitCode; },
       false},
      {"restore", [&](const Step&) { return Tarven({"restore"}).exitCode; }, false},
      {"uninstall --unfinished", [&](const Step&) { return Tarven({"uninstall", "Sample", "--unfinished"}).exitCode; },
       true},
      {"uninstall", [&](const Step&) { return Tarven({"uninstall", "Sample"}).exitCode; }, true},
  };
  const char* const kinds[] = {"open", "write", "flush", "close", "move", "copy", "delete", "mkdir"};
  // Each point runs the step and then every recovery with its checks: under
  // AddressSanitizer only every ninth point fits the time of one test.
  constexpr int KillPointStride = SweepStride == 1 ? 1 : 3 * SweepStride;
  fs::path start = root / "start";
  for (const Step& step : steps) {
    ASSERT_NO_FATAL_FAILURE(FreshSystem());
    step.arrange();
    faultPlan.clear();
    fs::remove_all(start);
    fs::copy(system, start, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    for (const char* kind : kinds)
      for (int n = 1;; n += KillPointStride) {
        std::string plan = std::string(kind) + ":" + std::to_string(n) + ":kill";
        bool met = false;
        for (const Recovery& recovery : recoveries) {
          fs::remove_all(system);
          fs::copy(start, system, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
          EmuUseSystem(system.c_str());
          faultPlan = plan;
          met = step.run().find("fault " + std::string(kind) + " " + std::to_string(n) + " ") != std::string::npos;
          faultPlan.clear();
          if (!met) break;
          int exitCode = recovery.run(step);
          std::string what = std::string(step.name) + " killed at " + plan + ", then " + recovery.name;
          if (recovery.uninstalls && exitCode == 0) {
            EXPECT_TRUE(FilesThere().empty()) << what << Listing();
          } else if (step.before) {
            EXPECT_TRUE(Intact(*step.before) || Intact(*step.after)) << what << Listing();
          }
          ToolRun last = Tarven({"uninstall", "Sample", "--unfinished"});
          EXPECT_TRUE(FilesThere().empty()) << what << ", then uninstall:" << Listing() << "\n" << last.out;
          EXPECT_EQ(Read("C:\\CONFIG.SYS"), configBefore) << what << ", then uninstall\n" << last.out;
          EXPECT_EQ(Objects(), objectsBefore) << what << ", then uninstall\n" << last.out;
        }
        if (!met) break;
      }
  }
}

}  // namespace
