// Start-up failures of the built installer: its exit codes and the message
// it shows first, read from the run's transcript.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A path that cannot be opened gives an empty string and no error. SetUp turns that into a failure
// for the stub, while Run lets it stand for a transcript that was not written.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct StubRun {
  int exitCode = -1;
  std::string transcript;
};

class StubTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tarven-stub-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    stub = ReadFile(TARVEN_STUB);
    ASSERT_FALSE(stub.empty()) << TARVEN_STUB;
    std::ofstream(dir / "script") << "answer ok Could not\n";
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the stub with payload appended, from a file of its own or, with
  // fromMemory, from an anonymous memory file that has no name to open.
  StubRun Run(const std::string& payload, bool fromMemory = false) {
    std::string image = stub + payload;
    // The flags are 0, so the descriptor is not close-on-exec and stays open in the child across
    // fexecve.
    int fd = fromMemory ? memfd_create("installer", 0) : -1;
    fs::path program = dir / "install.exe";
    if (fromMemory) {
      EXPECT_EQ(write(fd, image.data(), image.size()), (ssize_t)image.size());
    } else {
      // The temporary stream is closed at the end of this statement; execve would fail with
      // ETXTBSY on a file still open for writing.
      std::ofstream(program, std::ios::binary) << image;
      fs::permissions(program, fs::perms::owner_all);
    }
    std::string display = "TARVEN_DISPLAY=script:" + (dir / "script").string();
    std::string transcript = "TARVEN_TRANSCRIPT=" + (dir / "transcript").string();
    std::string system = "TARVEN_SYSTEM=" + (dir / "system").string();
    // These three strings are the child's whole environment, so variables set in the tester's
    // shell do not reach it.
    char* env[] = {display.data(), transcript.data(), system.data(), nullptr};
    std::string name = program.string();
    char* argv[] = {name.data(), nullptr};
    pid_t child = fork();
    if (child == 0) {
      if (fromMemory)
        fexecve(fd, argv, env);
      else
        execve(name.c_str(), argv, env);
      // Reached when exec fails. 127 matches no expected code, and _exit skips the exit handlers
      // and stdio buffers copied from the test process.
      _exit(127);
    }
    if (fd >= 0) close(fd);
    int status = 0;
    waitpid(child, &status, 0);
    StubRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.transcript = ReadFile(dir / "transcript");
    return run;
  }

  fs::path dir;
  std::string stub;
};

TEST_F(StubTest, ImageHoldsNoSettingsMarker) {
  EXPECT_EQ(stub.find(std::string("TARVEN-") + "HEADER"), std::string::npos);
}

// In the last two cases the title is already known when the run fails, hence "Title" in their
// boxes and "" in the first two. The last record does have its ';': its destination of 3 + 397 =
// 400 characters is what must be refused.
TEST_F(StubTest, StartUpFailures) {
  struct Case {
    const char* what;
    std::string payload;
    bool fromMemory;
    int exitCode;
    const char* messageBox;
  } cases[] = {
      {"own file cannot be opened", "TARVEN-HEADERP-V-T-C:\\APP;", true, 1,
       "msgbox-open 0x4030 \"\" \"Could not open SFX archive for reading!\""},
      {"no settings marker", "no payload at all", false, 2,
       "msgbox-open 0x4030 \"\" \"Could not find Selfinstaller header in executable.\""},
      {"record without its ';'", "TARVEN-HEADERP-V-Title-C:\\APP", false, 3,
       "msgbox-open 0x4030 \"Title\" \"Could not load all required variables!\""},
      {"destination too long", "TARVEN-HEADERP-V-Title-C:\\" + std::string(397, 'd') + ";", false, 3,
       "msgbox-open 0x4030 \"Title\" \"Could not load all required variables!\""},
  };
  for (const Case& c : cases) {
    // The cases share one directory, so a transcript left by the case before could otherwise
    // satisfy the search below.
    fs::remove(dir / "transcript");
    StubRun run = Run(c.payload, c.fromMemory);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what;
    EXPECT_NE(run.transcript.find(std::string(c.messageBox) + "\n"), std::string::npos)
        << c.what << "\n" << run.transcript;
  }
}

}  // namespace
