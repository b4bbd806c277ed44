// Damage from fixed seeds: every archive of the test data and a sample
// installer, about one byte in a hundred changed, a hundred times each,
// through `tarven ace t`, `tarven inspect --test` and the installer itself.
// Whatever the damage, each run must end on its own with an exit code: no
// crash, no hang, no sanitizer report. A failing run names its input and
// its seed; Damaged() with them makes the same bytes again.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <thread>

#include "platform/emu.h"
#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;

constexpr int Seeds = 100;
// A run that takes longer than this hangs; a sound one takes a fraction.
constexpr const char* HangSeconds = "30";

// About one byte in a hundred of bytes[from..] changed, the same ones for
// the same seed.
std::string Damaged(std::string bytes, uint32_t seed, size_t from = 0) {
  std::mt19937 random(seed);
  size_t span = bytes.size() - from;
  for (size_t n = std::max<size_t>(1, span / 100); n > 0; --n) {
    size_t at = from + random() % span;
    bytes[at] = static_cast<char>(bytes[at] ^ (1 + random() % 255));
  }
  return bytes;
}

// What is wrong with a run that ended with status and said output; "" when
// nothing is.
std::string Verdict(int status, const std::string& output) {
  if (!WIFEXITED(status)) return "did not exit";
  int code = WEXITSTATUS(status);
  // timeout(1) gives 124 when it stopped the run, 128 + the signal that ended it.
  if (code == 124) return "hung";
  if (code >= 128) return "ended by signal " + std::to_string(code - 128);
  for (const char* report : {"Sanitizer", "runtime error:", "LeakSanitizer"})
    if (output.find(report) != std::string::npos) return "a sanitizer report";
  return "";
}

struct Job {
  std::string what;  // input and seed
  std::function<std::string(const fs::path& dir)> run;  // the verdict
};

// The jobs on a few threads, each in a directory of its own; the failures,
// one a line.
std::string RunAll(const fs::path& root, const std::vector<Job>& jobs) {
  std::atomic<size_t> next{0};
  std::mutex hold;
  std::string failures;
  auto worker = [&] {
    for (size_t k; (k = next.fetch_add(1)) < jobs.size();) {
      fs::path dir = root / ("job" + std::to_string(k));
      fs::create_directories(dir);
      std::string verdict = jobs[k].run(dir);
      std::lock_guard<std::mutex> lock(hold);
      if (!verdict.empty()) failures += jobs[k].what + ": " + verdict + "\n";
      else fs::remove_all(dir);
    }
  };
  unsigned threads = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
  for (std::thread& t : pool) t.join();
  return failures;
}

// The emulator's set-up is not made for several threads at once.
bool FreshSystem(const fs::path& system) {
  static std::mutex one;
  std::lock_guard<std::mutex> lock(one);
  return EmuInitSystem(system.c_str(), 'C') == 1;
}

std::string RunCommand(const std::string& command, const fs::path& dir) {
  fs::path output = dir / "output.txt";
  int status = std::system((command + " </dev/null >" + Quoted(output) + " 2>&1").c_str());
  std::string verdict = Verdict(status, ReadHostFile(output));
  return verdict.empty() ? "" : verdict + " (" + command + ")\n" + ReadHostFile(output).substr(0, 2000);
}

std::string Tarven(const std::string& arguments, const fs::path& dir) {
  return RunCommand(std::string("cd ") + Quoted(dir) + " && timeout -s KILL " + HangSeconds + " " + Quoted(TARVEN_PATH) +
                 " " + arguments,
             dir);
}

// The installers' stage: a directory of the test's own, kept when it fails.
using DamageLoop = InstallerTest;

TEST_F(DamageLoop, ArchivesThroughAceTest) {
  struct Fixture {
    const char* name;
    const char* nextVolume;  // damaged with it, from the same seed
  } fixtures[] = {{"Ace.method1.ace", nullptr},
                  {"Ace.method2.ace", nullptr},
                  {"Ace.encrypted.ace", nullptr},
                  {"Ace.store.split.ace", "Ace.store.split.c00"}};
  std::vector<std::string> archives, nextVolumes;
  for (const Fixture& f : fixtures) {
    archives.push_back(ReadHostFile(fs::path(TEST_DATA) / "ace" / f.name));
    nextVolumes.push_back(f.nextVolume ? ReadHostFile(fs::path(TEST_DATA) / "ace" / f.nextVolume) : "");
    ASSERT_FALSE(archives.back().empty()) << f.name;
  }
  std::vector<Job> jobs;
  for (size_t k = 0; k < std::size(fixtures); ++k)
    for (uint32_t seed = 0; seed < Seeds; ++seed)
      jobs.push_back({std::string(fixtures[k].name) + " seed " + std::to_string(seed), [&, k, seed](const fs::path& dir) {
                        const Fixture& f = fixtures[k];
                        WriteHostFile(dir / f.name, Damaged(archives[k], seed));
                        if (f.nextVolume) WriteHostFile(dir / f.nextVolume, Damaged(nextVolumes[k], seed));
                        return Tarven(std::string("ace t ") + f.name, dir);
                      }});
  std::string failures = RunAll(root, jobs);
  EXPECT_TRUE(failures.empty()) << failures;
}

// The installer's own code is not what is damaged: its payload is (the
// settings record, the pictures, the package archives).
TEST_F(DamageLoop, SampleInstallerThroughInspectAndTheInstaller) {
  fs::path sample = root / "sample.exe";
  ASSERT_EQ(std::system((Quoted(TARVEN_PATH) + " build " +
                         Quoted(fs::path(EXAMPLES_DIR) / "sample" / "INSTALLER.toml") + " -o " + Quoted(sample) +
                         " >/dev/null")
                            .c_str()),
            0);
  std::string installer = ReadHostFile(sample);
  size_t payload = ReadHostFile(STUB_PATH).size();
  ASSERT_GT(installer.size(), payload);
  std::string script;
  for (const std::string& step : Steps(ChooseDefaults, {"press 256 260", "answer-all yes", "press 256 260"}))
    script += step + "\n";

  std::vector<Job> jobs;
  for (uint32_t seed = 0; seed < Seeds; ++seed) {
    std::string what = "sample installer seed " + std::to_string(seed);
    jobs.push_back({what + ", inspect --test", [&, seed](const fs::path& dir) {
                      WriteHostFile(dir / "sample.exe", Damaged(installer, seed, payload));
                      return Tarven("inspect --test sample.exe", dir);
                    }});
    jobs.push_back({what + ", installed", [&, seed](const fs::path& dir) {
                      fs::path exe = dir / "sample.exe", system = dir / "system";
                      WriteHostFile(exe, Damaged(installer, seed, payload));
                      fs::permissions(exe, fs::perms::owner_all);
                      WriteHostFile(dir / "script.txt", script);
                      if (!FreshSystem(system)) return std::string("no system to install on");
                      // An error box the script does not answer ends the run (exit 4)
                      // once the installer has sat waiting for half a second.
                      return RunCommand("env TARVEN_SCRIPT_TIMEOUT=0.5 TARVEN_SYSTEM=" + Quoted(system) +
                                            " TARVEN_DISPLAY=script:" +
                                     Quoted(dir / "script.txt") + " timeout -s KILL " + HangSeconds + " " + Quoted(exe),
                                 dir);
                    }});
  }
  std::string failures = RunAll(root, jobs);
  EXPECT_TRUE(failures.empty()) << failures;
}

}  // namespace
