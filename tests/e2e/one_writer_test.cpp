// One writer at a time: installers, uninstalls and restores started
// together on one system take turns, so that each leaves what it reports
// whole and nothing of the others is lost.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/dos.h"
#include "platform/emu.h"
#include "system/logsections.h"
#include "core/exitcodes.h"
#include "tests/e2e/harness.h"

namespace fs = std::filesystem;

namespace {

// One passing run proves little about two processes that race, as the order they reach the shared
// log and CONFIG.SYS in differs from run to run. The tests that start two commands together
// therefore repeat this often, each time on a fresh system.
constexpr int Rounds = 20;

// The yes for all questions also covers the one an installer asks while another run holds the
// system: RetryGoesOnOnceTheOtherHasFinished expects it to be answered with Retry. An installer
// started beside another run with these steps thus keeps asking until its turn comes.
const std::vector<std::string> InstallAnsweringEverything = {"press 256 260", "answer-all yes", "press 256 260"};

std::string SampleInstaller() {
  std::vector<std::string> fields = SampleSettings();
  return Payload(fields, {{0, StoredAceArchive(SampleMembers()), 3}});
}

// Another product beside the sample: its own directory, object and
// CONFIG.SYS line.
std::string OtherInstaller() {
  // ExpectOther and ExpectWholeLog look for the product name, the directory, the object and the
  // OTHER_HOME setting given here, so change them together.
  std::vector<std::string> fields = {"Other", "2.0", "Other Installer", "C:\\OTHER", "",
                                     "Other,other.exe,,<WP_DESKTOP>,<OTHER_PROGRAM>,", "", "OTHER_HOME,yes,2",
                                     "", "525", "127", "1", "Other 2.0"};
  std::vector<StoredMember> members = {{"other.exe", std::string(2000, 'o')}, {"other.txt", "other\r\n"}};
  return Payload(fields, {{0, StoredAceArchive(members), 2}});
}

// A product of many files, and its upgrade that replaces (and keeps) each.
constexpr int ManyFiles = 40;

// The two versions have the same file names and differ in their fill byte, so the content of a
// file tells which version it came from: 100 times 'x' for 1.0 and 'y' for 1.1 in the restore
// test.
std::string ManyFilesInstaller(const std::string& version, char fill) {
  std::vector<std::string> fields = SampleSettings();
  fields[1] = version;
  std::vector<StoredMember> members;
  for (int i = 0; i < ManyFiles; ++i) members.push_back({"file" + std::to_string(i), std::string(100, fill)});
  return Payload(fields, {{0, StoredAceArchive(members), ManyFiles}});
}

// Gives an empty string for a file that does not exist. Together relies on this for tools, which
// write no transcript, and the Retry test for looking at a transcript before the installer has
// made it.
std::string ReadHost(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Within single quotes the shell leaves backslashes, spaces and semicolons alone. The text itself
// must not contain a single quote.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// Returns without waiting, which lets several commands run at once. Each child must be handed to
// Finish; a failed fork gives -1, which Finish accepts.
pid_t Start(const std::string& command) {
  pid_t child = fork();
  if (child == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    // Reached when the shell could not be started. _exit leaves without flushing the stream
    // buffers copied from the test process or running its exit handlers; exit would do both a
    // second time.
    _exit(127);
  }
  return child;
}

// Gives -1 when the child was not started, could not be waited for or ended by a signal, so that
// none of these passes for an exit code of 0.
int Finish(pid_t child) {
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Outcome {
  int exitCode = -1;
  std::string out, transcript;
};

// Commands are built first and run later. Building one through InstallerCommand or ToolCommand
// also records its name, and Together matches names to commands by position. So commands must be
// passed in the order they were built, with none left out; a braced list is evaluated from left to
// right and keeps that order.
class OneWriterTest : public InstallerTest {
 protected:
  // A command for an installer with a script; name keeps its files apart
  // from those of the run beside it.
  std::string InstallerCommand(const std::string& name, const std::string& payload,
                               const std::vector<std::string>& steps, const std::string& fault = "") {
    fs::path dir = root / name;
    fs::create_directories(dir);
    // The stub with the payload behind it makes the installer. The stream is a temporary and
    // closes at the end of this statement, so the file is complete and no longer open for writing
    // when it is run.
    std::ofstream(dir / "install.exe", std::ios::binary) << ReadHost(STUB_PATH) + payload;
    fs::permissions(dir / "install.exe", fs::perms::owner_all);
    std::ofstream script(dir / "script.txt");
    for (const std::string& step : steps) script << step << "\n";
    // The time limit ends an installer that would wait for its turn forever; it then exits with a
    // code other than 0 and the test fails instead of hanging.
    return Prepared(name, "env TARVEN_FAULT=" + Quoted(fault) + " TARVEN_SYSTEM=" + Quoted(system) +
                              " TARVEN_DISPLAY=script:" + Quoted((dir / "script.txt").string()) +
                              " TARVEN_TRANSCRIPT=" + Quoted((dir / "transcript.txt").string()) + " timeout 120 " +
                              Quoted((dir / "install.exe").string()));
  }

  std::string ToolCommand(const std::string& name, const std::vector<std::string>& args) {
    std::string command = "timeout 120 " + Quoted(TARVEN_PATH) + " system --system " + Quoted(system);
    for (const std::string& arg : args) command += " " + Quoted(arg);
    return Prepared(name, command);
  }

  // Both at once; their outcomes in order.
  std::vector<Outcome> Together(const std::vector<std::string>& commands) {
    std::vector<pid_t> children;
    // All are started before the first is waited for; waiting inside this loop would run them one
    // after the other and test nothing.
    for (const std::string& command : commands) children.push_back(Start(command));
    std::vector<Outcome> runs;
    for (size_t i = 0; i < children.size(); ++i) {
      Outcome run;
      // The order in which they end does not matter: the exit status of a child that ended early
      // is kept until it is waited for.
      run.exitCode = Finish(children[i]);
      run.out = ReadHost(root / names[i] / "output.txt");
      run.transcript = ReadHost(root / names[i] / "transcript.txt");
      runs.push_back(run);
    }
    // The next commands count from position 0 again; names left over would pair them with the
    // output of earlier runs.
    names.clear();
    // The children changed the system behind this process's back. Selecting it again makes the
    // checks that follow see what they left.
    EmuUseSystem(system.c_str());
    return runs;
  }

  int RunAlone(const std::string& command) { return Together({command})[0].exitCode; }

  // Every section of the log is whole, and of one product only.
  void ExpectWholeLog() {
    // A failed ASSERT here leaves this helper, not the test that called it, which is why the tests
    // ask HasFailure at the end of a round.
    std::vector<LogSection> sections;
    ASSERT_EQ(ReadLogSections(LogFilePath, sections), 1);
    for (const LogSection& section : sections) {
      EXPECT_NE(section.state, SectionStopped) << section.product;
      std::string own = section.product == "Other" ? "C:\\OTHER" : "C:\\APPS";
      for (const std::string& record : section.records) {
        // Records keep their line end, so one without it was cut off or overwritten by another
        // writer.
        EXPECT_EQ(record.substr(record.size() - 2), "\r\n") << "a record cut short: " << record;
        std::string value;
        if (RecordValue(record, "<FileInst>", &value)) {
          // True when the path begins with the product's own directory. A C:\APPS file in a
          // section of Other would show that two runs mixed their records.
          EXPECT_EQ(value.rfind(own, 0), 0u) << section.product << value;
        }
      }
    }
  }

  // Checks both ways: with false, the same lines, object and files must be gone, so an uninstall
  // that left one of them fails.
  void ExpectSample(bool installed) {
    std::string config = Read("C:\\CONFIG.SYS");
    EXPECT_EQ(config.find("SET USER=guest\r\n") != std::string::npos, installed) << config;
    EXPECT_EQ(config.find("C:\\APPS\\SAMPLE;") != std::string::npos, installed) << config;
    EXPECT_EQ(Objects().find("\tSample\t") != std::string::npos, installed) << Objects();
    EXPECT_EQ(Exists("C:\\APPS\\SAMPLE\\sample.exe"), installed);
    EXPECT_EQ(Exists("C:\\APPS\\SAMPLE\\doc\\readme.txt"), installed);
  }

  void ExpectOther() {
    EXPECT_NE(Read("C:\\CONFIG.SYS").find("SET OTHER_HOME=yes\r\n"), std::string::npos);
    EXPECT_NE(Objects().find("<OTHER_PROGRAM>"), std::string::npos);
    EXPECT_EQ(Read("C:\\OTHER\\other.txt"), "other\r\n");
  }

  // Nothing but what the products put there, and nothing left half made.
  void ExpectNoTemporaries() {
    // Looks at the root of the drive only, where CONFIG.SYS is rewritten, and not into
    // directories. Host names are compared by case, hence both spellings.
    for (const auto& entry : fs::directory_iterator(Host("C:\\"))) {
      std::string name = entry.path().filename().string();
      EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
      EXPECT_EQ(name.find(".TMP"), std::string::npos) << name;
    }
  }

  // A fresh system for each round.
  void Fresh() {
    fs::remove_all(system);
    ASSERT_EQ(EmuInitSystem(system.c_str(), 'C'), 1);
    EmuUseSystem(system.c_str());
  }

  std::string configBefore;

 private:
  std::string Prepared(const std::string& name, const std::string& command) {
    fs::create_directories(root / name);
    // A name may be used again in one test, as "first" is for an installer and then for a restore.
    // Without this the tool's outcome would show the installer's transcript.
    fs::remove(root / name / "transcript.txt");
    names.push_back(name);
    return command + " </dev/null >" + Quoted((root / name / "output.txt").string()) + " 2>&1";
  }

  std::vector<std::string> names;
};

std::vector<std::string> Installing() { return Steps(ChooseDefaults, InstallAnsweringEverything); }

TEST_F(OneWriterTest, TwoInstallersTakeTurns) {
  for (int round = 0; round < Rounds; ++round) {
    SCOPED_TRACE(round);
    Fresh();
    std::vector<Outcome> runs = Together({InstallerCommand("sample", SampleInstaller(), Installing()),
                                      InstallerCommand("other", OtherInstaller(), Installing())});
    for (const Outcome& run : runs) ASSERT_EQ(run.exitCode, 0) << run.out << run.transcript;
    ExpectSample(true);
    ExpectOther();
    ExpectWholeLog();
    ExpectNoTemporaries();
    // Stops at the first bad round, before Fresh would remove the system that shows the failure.
    if (HasFailure()) return;
  }
}

// Both runs rewrite CONFIG.SYS, the objects and the log. If one worked from a text read before the
// other's change, the Sample lines would come back or those of Other would be lost; whichever goes
// first, the result must be the same.
TEST_F(OneWriterTest, AnInstallerAndAnUninstallTakeTurns) {
  for (int round = 0; round < Rounds; ++round) {
    SCOPED_TRACE(round);
    Fresh();
    ASSERT_EQ(RunAlone(InstallerCommand("sample", SampleInstaller(), Installing())), 0);
    std::vector<Outcome> runs = Together(
        {InstallerCommand("other", OtherInstaller(), Installing()), ToolCommand("uninstall", {"uninstall", "Sample"})});
    for (const Outcome& run : runs) ASSERT_EQ(run.exitCode, 0) << run.out << run.transcript;
    ExpectSample(false);
    ExpectOther();
    ExpectWholeLog();
    ExpectNoTemporaries();
    if (HasFailure()) return;
  }
}

TEST_F(OneWriterTest, TwoUninstallsOfOneProductUndoItOnce) {
  for (int round = 0; round < Rounds; ++round) {
    SCOPED_TRACE(round);
    Fresh();
    std::string pristine = Read("C:\\CONFIG.SYS");
    ASSERT_EQ(RunAlone(InstallerCommand("sample", SampleInstaller(), Installing())), 0);
    std::vector<Outcome> runs = Together(
        {ToolCommand("first", {"uninstall", "Sample"}), ToolCommand("second", {"uninstall", "Sample"})});
    // One undoes it; the other then finds it uninstalled.
    int done = (runs[0].exitCode == 0) + (runs[1].exitCode == 0);
    // Two successes would mean that the product was undone twice, none that the two hindered each
    // other.
    ASSERT_EQ(done, 1) << runs[0].out << "--\n" << runs[1].out;
    const Outcome& refused = runs[0].exitCode == 0 ? runs[1] : runs[0];
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.out.find("Sample is not installed"), std::string::npos) << refused.out;
    EXPECT_EQ(Read("C:\\CONFIG.SYS"), pristine);
    ExpectSample(false);
    ExpectWholeLog();
    ExpectNoTemporaries();
    if (HasFailure()) return;
  }
}

// An upgrade killed while it replaced the files leaves kept copies; two
// restores at once put each back once.
TEST_F(OneWriterTest, TwoRestoresPutEachKeptFileBackOnce) {
  const int kept = ManyFiles - 1;  // the last one's move is where the run is killed
  for (int round = 0; round < Rounds; ++round) {
    SCOPED_TRACE(round);
    Fresh();
    ASSERT_EQ(RunAlone(InstallerCommand("first", ManyFilesInstaller("1.0", 'x'), Installing())), 0);
    std::vector<std::string> upgrading = Steps({"overwrite all"}, Installing());
    // With 40 files this is "move:40:kill": 39 files have been moved to their kept names, and the
    // last still stands under its own.
    std::string kill = "move:" + std::to_string(ManyFiles) + ":kill";
    ASSERT_NE(RunAlone(InstallerCommand("upgrade", ManyFilesInstaller("1.1", 'y'), upgrading, kill)), 0);
    ASSERT_TRUE(Exists("C:\\APPS\\SAMPLE\\file0~KEPT"));
    std::vector<Outcome> runs = Together({ToolCommand("first", {"restore"}), ToolCommand("second", {"restore"})});
    int back = 0;
    for (const Outcome& run : runs) {
      ASSERT_EQ(run.exitCode, 0) << run.out;
      // Reads the number that begins the last line. The search starts before the final line end:
      // in "a\n39 b\n", 7 characters long, it starts at 5, finds the line end at 1 and reads 39
      // from 2 on. With a single line nothing is found, and npos + 1 is 0, its beginning.
      back += std::atoi(run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1).c_str());
    }
    // However the two share the work, the sum is 39; a copy counted by both would make it larger.
    EXPECT_EQ(back, kept) << runs[0].out << "--\n" << runs[1].out;
    for (int i = 0; i < ManyFiles; ++i) {
      std::string name = "C:\\APPS\\SAMPLE\\file" + std::to_string(i);
      EXPECT_EQ(Read(name), std::string(100, 'x')) << name;
      EXPECT_FALSE(Exists(name + "~KEPT")) << name;
    }
    ExpectNoTemporaries();
    if (HasFailure()) return;
  }
}

// Another process holds the system's lock meanwhile.
class HeldSystemTest : public OneWriterTest {
 protected:
  // Takes the lock in the test process, so the commands it starts find it taken. Whatever needs a
  // free system, such as installing the sample first, must come before this.
  void Hold() {
    ASSERT_EQ(DosCreateMutexSem("\\SEM32\\TARVIX\\SYSTEM", &held, DC_SEM_SHARED, FALSE), NO_ERROR);
    ASSERT_EQ(DosRequestMutexSem(held, SEM_IMMEDIATE_RETURN), NO_ERROR);
  }
  void TearDown() override {
    // For tests that end, or fail, while still holding the lock. One that lets go earlier sets the
    // handle to null so that it is not closed twice.
    if (held) DosCloseMutexSem(held);
    OneWriterTest::TearDown();
  }
  HMTX held = NULLHANDLE;
};

TEST_F(HeldSystemTest, TheSecondInstallerAsksAndCancelKeepsItReadyWithNothingWritten) {
  Hold();
  std::string log = Read(LogFilePath), config = Read("C:\\CONFIG.SYS");
  // Cancel answers the question and returns to the page that is ready to copy; the last press then
  // leaves the wizard from there.
  std::vector<Outcome> runs = Together({InstallerCommand(
      "sample", SampleInstaller(),
      Steps(ChooseDefaults, {"press 256 260", "answer cancel Another installation is running", "press 256 258"}))});
  EXPECT_EQ(runs[0].exitCode, ExitLeftBeforeCopying) << runs[0].transcript;
  EXPECT_NE(runs[0].transcript.find("Another installation is running on this system. Press Retry when it has "
                                    "finished, or Cancel."),
            std::string::npos)
      << runs[0].transcript;
  EXPECT_NE(LastLine(runs[0].transcript, "text 256 263").find("To Begin Copying Files Press Next..."),
            std::string::npos)
      << runs[0].transcript;
  EXPECT_EQ(Read(LogFilePath), log);
  EXPECT_EQ(Read("C:\\CONFIG.SYS"), config);
  EXPECT_FALSE(Exists("C:\\APPS"));
}

// Retry, answered while the other still runs, asks again; once it has
// finished, the installation goes on.
TEST_F(HeldSystemTest, RetryGoesOnOnceTheOtherHasFinished) {
  Hold();
  std::string command = InstallerCommand("sample", SampleInstaller(), Installing());
  pid_t installer = Start(command);
  fs::path transcript = root / "sample" / "transcript.txt";
  const std::string asked = "Another installation is running on this system.";
  // Waits for the second question, which shows that a Retry was answered while the lock was still
  // held. At most 6000 looks of 10 ms, about 60 s, stay below the installer's own limit of 120 s;
  // if it never comes, the count below fails.
  for (int look = 0; look < 6000 && Occurrences(ReadHost(transcript), "msgbox-open 0x5043") < 2; ++look) usleep(10000);
  DosCloseMutexSem(held);
  held = NULLHANDLE;
  ASSERT_EQ(Finish(installer), 0) << ReadHost(transcript);
  std::string said = ReadHost(transcript);
  EXPECT_GE(Occurrences(said, "msgbox-open 0x5043 \"Sample Installer\" \"" + asked), 2) << said;
  EXPECT_NE(said.find("-> 4"), std::string::npos) << "answered with Retry\n" << said;
  // This test uses Start and Finish directly, so it must select the system again itself, as
  // Together otherwise does.
  EmuUseSystem(system.c_str());
  ExpectSample(true);
  ExpectWholeLog();
}

TEST_F(HeldSystemTest, TheToolsSayTheyWaitAndGiveUpAfterTheirTime) {
  // Installed before the lock is taken; afterwards the installer would ask again and again until
  // its time limit.
  ASSERT_EQ(RunAlone(InstallerCommand("sample", SampleInstaller(), Installing())), 0);
  Hold();
  std::string log = Read(LogFilePath);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"uninstall", "Sample", "--wait", "0"}, std::vector<std::string>{"restore", "--wait", "0"}}) {
    SCOPED_TRACE(args[0]);
    Outcome run = Together({ToolCommand("tool", args)})[0];
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("another installation or uninstall is running on this system; waiting up to 0 s"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("gave up waiting"), std::string::npos) << run.out;
  }
  EXPECT_EQ(Read(LogFilePath), log);
  ExpectSample(true);
}

// A run killed between writing the new CONFIG.SYS and putting it in place
// leaves it behind; the next holder of the lock removes it.
TEST_F(OneWriterTest, TheNextHolderRemovesWhatAKilledRunLeft) {
  ASSERT_NE(RunAlone(InstallerCommand("sample", SampleInstaller(), Installing(), "copy:1:kill")), 0);
  int left = 0;
  for (const auto& entry : fs::directory_iterator(Host("C:\\")))
    left += entry.path().filename().string().rfind("CONFIG.TMP.", 0) == 0;
  // Shows that the kill came at the intended moment; without a file left behind, the check after
  // the restore would pass for nothing.
  ASSERT_EQ(left, 1);
  ASSERT_EQ(RunAlone(ToolCommand("restore", {"restore"})), 0);
  ExpectNoTemporaries();
}

}  // namespace
