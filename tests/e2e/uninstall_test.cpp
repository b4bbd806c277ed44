// Uninstalling with `tarven system uninstall`: products installed by the
// real installer on the emulated system, then taken away again.
#include <sys/wait.h>

#include <csignal>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/emu.h"
#include "tests/e2e/harness.h"

namespace fs = std::filesystem;

namespace {

// Runs the tarven command as a separate process on the system directory the installer has just
// filled, and judges it by exit code, output, log, CONFIG.SYS, desktop objects and files. A table
// of cases shares one runner, which lets the row arrange the system, takes a snapshot, runs the
// command and compares. A further test keeps a copy of one installed system and repeats the
// uninstall from it with a fault at point after point, each time followed by checks that the
// system is whole and the work can be finished.
const std::vector<std::string> AcceptEverything = {"press 256 260", "answer yes", "answer yes", "press 256 260"};

// The sample with a folder (found by its object id), the program on the
// desktop (no id: found by title and place) and a shadow in the folder.
std::vector<std::string> SampleWithObjects() {
  std::vector<std::string> fields = SampleSettings();
  fields[4] = "Sample Folder,,<WP_DESKTOP>,<SAMPLE_FOLDER>,";
  fields[6] = "Read me,doc\\readme.txt,<SAMPLE_FOLDER>";
  return fields;
}

std::string SamplePayload() { return Payload(SampleWithObjects(), {{0, StoredAceArchive(SampleMembers()), 3}}); }

// The sample under a name with letters beyond ASCII, as the installer keeps
// it: in the system's code page (850).
const char* const SampleGroesse = "Sample Gr\x94\xe1" "e";
std::string SampleGroessePayload() {
  std::vector<std::string> fields = SampleWithObjects();
  fields[0] = SampleGroesse;
  return Payload(fields, {{0, StoredAceArchive(SampleMembers()), 3}});
}

// A second product in the sample's directory that has doc\readme.txt too,
// and its program in the sample's folder, which it makes as well.
std::string OtherPayload() {
  // Fields 6 to 8 are empty: no shadow is made and CONFIG.SYS is left as it is, so InstallOther
  // has one question to answer where AcceptEverything has two.
  std::vector<std::string> fields = {"Other", "2.0", "Other Installer", "C:\\APPS\\SAMPLE",
                                     "Sample Folder,,<WP_DESKTOP>,<SAMPLE_FOLDER>,",
                                     "Other,other.exe,,<SAMPLE_FOLDER>,<OTHER>,", "", "", "", "525", "127", "1",
                                     "Other 2.0"};
  std::vector<StoredMember> members = {{"doc\\readme.txt", "Read me first.\r\n"}, {"other.exe", "other"}};
  return Payload(fields, {{0, StoredAceArchive(members), 2}});
}

struct Outcome {
  int exitCode = -1;
  bool killed = false;  // ended by a fault plan's kill
  std::string out, err, transcript;
};

class UninstallTest : public InstallerTest {
 public:
  using InstallerTest::Exists;
  using InstallerTest::faultPlan;
  using InstallerTest::Host;
  using InstallerTest::Install;
  using InstallerTest::Objects;
  using InstallerTest::Read;
  using InstallerTest::Write;
  using InstallerTest::system;

  // Runs the tarven command on this test's system.
  Outcome Tarven(const std::vector<std::string>& args) {
    fs::path transcript = root / "tool-transcript.txt";
    // A command that writes no transcript must give an empty one, not that of the call before.
    fs::remove(transcript);
    // Single quotes keep the shell from touching backslashes and blanks, so no value may contain a
    // single quote itself. faultPlan goes along with every call and must be empty for the runs
    // that are meant to succeed.
    std::string command = "env TARVEN_FAULT='" + faultPlan + "' TARVEN_TRANSCRIPT='" + transcript.string() + "' '" +
                          TARVEN_PATH + "' system --system '" + system.string() + "'";
    for (const std::string& arg : args) command += " '" + arg + "'";
    command += " >'" + (root / "out.txt").string() + "' 2>'" + (root / "err.txt").string() + "' </dev/null";
    int status = std::system(command.c_str());
    Outcome outcome;
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // 137, that is 128 plus SIGKILL's 9, is how a shell reports a command that was killed.
    outcome.killed = outcome.exitCode == 128 + SIGKILL;
    outcome.out = ReadFile(root / "out.txt");
    outcome.err = ReadFile(root / "err.txt");
    outcome.transcript = ReadFile(transcript);
    // The command has changed the system from another process, so it is selected again here before
    // Read, Exists or Objects look at it.
    EmuUseSystem(system.c_str());
    return outcome;
  }

  void InstallSample() { ASSERT_EQ(Install(SamplePayload(), Steps(ChooseDefaults, AcceptEverything)).exitCode, 0); }
  void InstallSampleGroesse() {
    ASSERT_EQ(Install(SampleGroessePayload(), Steps(ChooseDefaults, AcceptEverything)).exitCode, 0);
  }

  void InstallOther() {
    // doc\readme.txt is there already: Yes at the overwrite prompt.
    ASSERT_EQ(Install(OtherPayload(),
                      Steps(ChooseDefaults, {"press 256 260", "press 269 265", "answer yes", "press 256 260"}))
                  .exitCode,
              0);
  }

  // Every file below the boot drive with its bytes, and the objects.
  std::string Snapshot() {
    std::string all;
    std::vector<fs::path> paths;
    for (const auto& entry : fs::recursive_directory_iterator(Host("C:\\"))) paths.push_back(entry.path());
    // Directory iteration has no fixed order, so two snapshots of the same tree compare equal only
    // after sorting.
    std::sort(paths.begin(), paths.end());
    for (const fs::path& path : paths)
      all += path.string() + (fs::is_directory(path) ? "/\n" : "\n" + ReadFile(path) + "\n");
    return all + Objects();
  }

  // CONFIG.SYS as it was before the installer ran. A test must read it before installing, since
  // ExpectSampleGone compares the file with it.
  std::string configBefore;

 private:
  static std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
};

// One row of the table: arrange installs and prepares, args go to Tarven, and said is searched for
// in the joined output. A null check adds nothing to the common checks. A row with a nonzero
// exitCode or with --dry-run is also held to an unchanged system.
struct UninstallCase {
  const char* name;
  std::function<void(UninstallTest&)> arrange;
  std::vector<std::string> args;
  int exitCode;
  std::vector<std::string> said;  // in the output or the complaint, in this order
  std::function<void(UninstallTest&, const Outcome&)> check;
};

void PrintTo(const UninstallCase& c, std::ostream* out) { *out << c.name; }

// Fits only a system with nothing else below C:\APPS, since that directory must be gone too.
void ExpectSampleGone(UninstallTest& t) {
  for (const char* path : {"C:\\APPS\\SAMPLE\\doc\\readme.txt", "C:\\APPS\\SAMPLE\\sample.exe",
                           "C:\\APPS\\SAMPLE\\doc", "C:\\APPS\\SAMPLE", "C:\\APPS"})
    EXPECT_FALSE(t.Exists(path)) << path;
  EXPECT_EQ(t.Objects(), "");
  EXPECT_EQ(t.Read("C:\\CONFIG.SYS"), t.configBefore);
}

// The installed line with D:\MINE added, so it no longer matches what the log recorded and has to
// stay.
const std::string EditedLibpath = "LIBPATH=.;C:\\OS2\\DLL;C:\\APPS\\SAMPLE;D:\\MINE;\r\n";

const UninstallCase Cases[] = {
    {"SampleInstalledThenUninstalled",
     [](UninstallTest& t) { t.InstallSample(); },
     {"uninstall", "Sample"},
     0,
     {"put back into C:\\CONFIG.SYS: LIBPATH=.;C:\\OS2\\DLL;", "took out of C:\\CONFIG.SYS: SET USER=guest",
      "deleted C:\\APPS\\SAMPLE\\doc\\readme.txt", "removed the directory C:\\APPS\\SAMPLE\\doc",
      "removed the directory C:\\APPS\n", "destroyed WPShadow \"Read me\"",
      "destroyed WPProgram \"Sample\" in the desktop", "destroyed WPFolder \"Sample Folder\" <SAMPLE_FOLDER>",
      "Sample 1.0 is uninstalled"},
     [](UninstallTest& t, const Outcome&) {
       ExpectSampleGone(t);
       // CONFIG.NST holds CONFIG.SYS as it stood before the uninstall, so the line taken out is
       // still there.
       EXPECT_NE(t.Read("C:\\CONFIG.NST").find("SET USER=guest\r\n"), std::string::npos);
       // The uninstall's own section: what it changed in CONFIG.SYS, and
       // the mark at its end.
       std::string log = t.Read(LogFilePath);
       // The log has one section before the uninstall, so the first <End> closes the
       // installation's; 7 is the length of <End> with CR LF.
       std::string own = log.substr(log.find("<End>\r\n") + 7);
       // A line put back is recorded as a removal and an addition, a line taken out as a removal
       // alone.
       EXPECT_EQ(own,
                 "[Sample]\r\n<Version>,1.0\r\n<Uninstall>\r\n"
                 "<CSRemLine>,LIBPATH=.;C:\\OS2\\DLL;C:\\APPS\\SAMPLE;\r\n<CSAddLine>,LIBPATH=.;C:\\OS2\\DLL;\r\n"
                 "<CSRemLine>,SET USER=guest\r\n"
                 "<Uninstalled>\r\n<End>\r\n");
       Outcome listed = t.Tarven({"installed"});
       EXPECT_NE(listed.out.find("Sample   1.0      uninstalled  C:\\APPS\\SAMPLE"), std::string::npos)
           << listed.out;
     }},
    {"TwoProductsShareADirectoryAndAFile",
     [](UninstallTest& t) {
       t.InstallSample();
       // Must follow InstallSample: its steps answer an overwrite prompt that comes only when
       // doc\readme.txt is already there.
       t.InstallOther();
     },
     {"uninstall", "Sample"},
     0,
     {"kept C:\\APPS\\SAMPLE\\doc\\readme.txt: Other 2.0 lists it too", "deleted C:\\APPS\\SAMPLE\\sample.exe",
      "left the directory C:\\APPS\\SAMPLE\\doc: it holds files", "left the directory C:\\APPS\\SAMPLE:",
      "destroyed WPShadow \"Read me\"", "kept WPFolder \"Sample Folder\" <SAMPLE_FOLDER> in the desktop: Other 2.0 made it too"},
     [](UninstallTest& t, const Outcome&) {
       EXPECT_EQ(t.Read("C:\\APPS\\SAMPLE\\doc\\readme.txt"), "Read me first.\r\n");
       EXPECT_EQ(t.Read("C:\\APPS\\SAMPLE\\other.exe"), "other");
       EXPECT_FALSE(t.Exists("C:\\APPS\\SAMPLE\\sample.exe"));
       std::string objects = t.Objects();
       EXPECT_NE(objects.find("WPFolder\tSample Folder"), std::string::npos) << objects;
       EXPECT_NE(objects.find("WPProgram\tOther"), std::string::npos) << objects;
       EXPECT_EQ(objects.find("Read me"), std::string::npos) << objects;
       // The other product then takes the rest, the directories the first
       // one had to leave included.
       Outcome other = t.Tarven({"uninstall", "Other"});
       EXPECT_EQ(other.exitCode, 0) << other.out << other.err;
       EXPECT_FALSE(t.Exists("C:\\APPS")) << other.out;
       EXPECT_EQ(t.Objects(), "") << other.out;
       EXPECT_EQ(t.Read("C:\\CONFIG.SYS"), t.configBefore);
     }},
    {"FileOfTheUserInAProductDirectory",
     [](UninstallTest& t) {
       t.InstallSample();
       t.Write("C:\\APPS\\SAMPLE\\notes.txt", "mine");
     },
     {"uninstall", "Sample"},
     0,
     {"removed the directory C:\\APPS\\SAMPLE\\doc",
      "left the directory C:\\APPS\\SAMPLE: it holds files that are not this installation's",
      "left the directory C:\\APPS: it holds files"},
     [](UninstallTest& t, const Outcome&) {
       EXPECT_EQ(t.Read("C:\\APPS\\SAMPLE\\notes.txt"), "mine");
       EXPECT_FALSE(t.Exists("C:\\APPS\\SAMPLE\\sample.exe"));
       EXPECT_FALSE(t.Exists("C:\\APPS\\SAMPLE\\doc"));
     }},
    {"ConfigSysLineEditedSince",
     [](UninstallTest& t) {
       t.InstallSample();
       std::string config = t.Read("C:\\CONFIG.SYS");
       size_t at = config.find("LIBPATH=");
       config.replace(at, config.find('\n', at) + 1 - at, EditedLibpath);
       t.Write("C:\\CONFIG.SYS", config);
     },
     {"uninstall", "Sample"},
     0,
     {"took C:\\APPS\\SAMPLE out of C:\\CONFIG.SYS: LIBPATH=.;C:\\OS2\\DLL;D:\\MINE;",
      "took out of C:\\CONFIG.SYS: SET USER=guest", "Sample 1.0 is uninstalled"},
     [](UninstallTest& t, const Outcome&) {
       std::string expected = t.configBefore;
       size_t at = expected.find("LIBPATH=");
       expected.replace(at, expected.find('\n', at) + 1 - at, "LIBPATH=.;C:\\OS2\\DLL;D:\\MINE;\r\n");
       EXPECT_EQ(t.Read("C:\\CONFIG.SYS"), expected);
     }},
    {"SecondUninstall",
     [](UninstallTest& t) {
       t.InstallSample();
       // Done before the runner takes its snapshot, so the refusal is measured against the system
       // after the first uninstall.
       ASSERT_EQ(t.Tarven({"uninstall", "Sample"}).exitCode, 0);
     },
     {"uninstall", "Sample"},
     1,
     {"Sample is not installed"},
     nullptr},
    {"DryRunChangesNothing",
     [](UninstallTest& t) { t.InstallSample(); },
     {"uninstall", "Sample", "--dry-run"},
     0,
     {"would take out of C:\\CONFIG.SYS: SET USER=guest", "would delete C:\\APPS\\SAMPLE\\sample.exe",
      "would remove the directory C:\\APPS\\SAMPLE\\doc\n", "would remove the directory C:\\APPS\n",
      "would destroy WPShadow \"Read me\""},
     nullptr},  // the table's runner compares the whole system
    {"DryRunWithAFileOfTheUser",
     [](UninstallTest& t) {
       t.InstallSample();
       t.Write("C:\\APPS\\SAMPLE\\notes.txt", "mine");
     },
     {"uninstall", "Sample", "--dry-run"},
     0,
     {"would remove the directory C:\\APPS\\SAMPLE\\doc\n",
      "would leave the directory C:\\APPS\\SAMPLE: it holds files that are not this installation's",
      "would leave the directory C:\\APPS:"},
     nullptr},
    {"KilledRunsSectionIsOfferedForRemoval",
     [](UninstallTest& t) {
       t.InstallSample();
       // What a run killed after its files leaves: the section ends there.
       std::string log = t.Read(LogFilePath);
       // The section loses its first folder record and what follows, <End> included, though the
       // objects and CONFIG.SYS lines are still on the system. What is left names the files
       // readme.txt and sample.exe and the directories APPS, SAMPLE and doc, hence 2 and 3 below.
       t.Write(LogFilePath, log.substr(0, log.find("<WPSFolderAdd>")));
     },
     {"uninstall", "Sample"},
     1,
     {"did not finish", "It lists 2 files and 3 directories", "--unfinished"},
     [](UninstallTest& t, const Outcome&) {
       EXPECT_TRUE(t.Exists("C:\\APPS\\SAMPLE\\sample.exe"));
       Outcome removal = t.Tarven({"uninstall", "Sample", "--unfinished"});
       EXPECT_EQ(removal.exitCode, 0) << removal.out << removal.err;
       EXPECT_FALSE(t.Exists("C:\\APPS")) << removal.out;
       EXPECT_EQ(t.Tarven({"uninstall", "Sample"}).exitCode, 1);
     }},
    // A run killed while it copied and then run again to its end: the
    // product is installed, and its uninstall takes the killed run's files
    // too, without asking for an unfinished run (the uninstaller has no
    // way to).
    {"KilledRunThatALaterRunCompleted",
     [](UninstallTest& t) {
       t.InstallSample();
       t.faultPlan = "write:2:kill";
       std::vector<std::string> again = Steps({"overwrite all"}, Steps(ChooseDefaults, AcceptEverything));
       ASSERT_NE(t.Install(SamplePayload(), again).transcript.find("fault write 2 kill"), std::string::npos);
       t.faultPlan.clear();
       ASSERT_NE(t.Read(LogFilePath).find("<FileInst>"), std::string::npos);
       ASSERT_EQ(t.Install(SamplePayload(), again).exitCode, 0);
     },
     {"uninstall", "Sample"},
     0,
     {"Uninstalling Sample 1.0"},
     [](UninstallTest& t, const Outcome&) { ExpectSampleGone(t); }},
    // A system made but never installed into has no log yet: nothing to
    // settle, and no failure to report.
    {"RestoreBeforeAnyInstallation", [](UninstallTest&) {}, {"restore"}, 0, {"yet: nothing to put back"}, nullptr},
    {"UnknownProduct",
     [](UninstallTest& t) { t.InstallSample(); },
     {"uninstall", "Sampl"},
     1,
     {"Sampl is not installed", "; installed: Sample 1.0\n"},
     nullptr},
    // The name is typed, and told, in UTF-8; the log keeps it in the
    // system's code page.
    {"NameBeyondAsciiTypedInUtf8",
     [](UninstallTest& t) { t.InstallSampleGroesse(); },
     {"uninstall", "Sample Gr\u00f6\u00dfe"},
     0,
     {"Uninstalling Sample Gr\u00f6\u00dfe 1.0"},
     [](UninstallTest& t, const Outcome&) { ExpectSampleGone(t); }},
    {"NameBeyondAsciiMisspelt",
     [](UninstallTest& t) { t.InstallSampleGroesse(); },
     {"uninstall", "Sample Gr\u00f6sse"},
     1,
     {"Sample Gr\u00f6sse is not installed", "; installed: Sample Gr\u00f6\u00dfe 1.0\n"},
     nullptr},
    {"NameTheCodePageCannotSpell",
     [](UninstallTest& t) { t.InstallSampleGroesse(); },
     {"uninstall", "Sample Gr\u5c0f"},
     1,
     {"Sample Gr\u5c0f is not installed: the system's code page has no letter"},
     nullptr},
    {"OtherVersionOnly",
     [](UninstallTest& t) { t.InstallSample(); },
     {"uninstall", "Sample", "--version", "2.0"},
     1,
     {"Sample 2.0 is not installed"},
     nullptr},
    {"UnreadableLog",
     [](UninstallTest& t) {
       t.InstallSample();
       fs::remove(t.Host(LogFilePath));
       fs::create_directory(t.Host(LogFilePath));  // opens, but reading fails
     },
     {"uninstall", "Sample"},
     1,
     {"cannot read the install log C:\\OS2\\INSTALL\\TARVIX.LOG"},
     nullptr},
    {"DesktopThatCannotBeRead",
     [](UninstallTest& t) {
       t.InstallSample();
       // A directory where the desktop's objects are kept: they cannot be
       // looked at, so they cannot be taken for gone.
       fs::remove(t.system / "objects.txt");
       fs::create_directory(t.system / "objects.txt");
     },
     {"uninstall", "Sample"},
     9,
     {"the desktop cannot be read", "could not be removed; it stays recorded as installed"},
     [](UninstallTest& t, const Outcome&) {
       fs::remove(t.system / "objects.txt");
       EXPECT_EQ(t.Tarven({"installed"}).out.find("uninstalled"), std::string::npos);
     }},
    {"ConfigSysCannotBeWritten",
     [](UninstallTest& t) {
       t.InstallSample();
       // A directory where the old file would be kept.
       fs::remove(t.Host("C:\\CONFIG.NST"));
       fs::create_directory(t.Host("C:\\") / "CONFIG.NST");
     },
     {"uninstall", "Sample"},
     1,
     {"cannot write C:\\CONFIG.SYS: ", "C:\\CONFIG.NST could not be written",
      "; it is left as it was and nothing was changed"},
     nullptr},
};

class UninstallCases : public UninstallTest, public ::testing::WithParamInterface<UninstallCase> {};

TEST_P(UninstallCases, UndoesWhatTheLogSectionRecords) {
  const UninstallCase& c = GetParam();
  configBefore = Read("C:\\CONFIG.SYS");
  c.arrange(*this);
  if (HasFatalFailure()) return;
  std::string before = Snapshot();

  Outcome outcome = Tarven(c.args);

  EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.out << outcome.err;
  std::string said = outcome.out + outcome.err;
  size_t from = 0;
  for (const std::string& text : c.said) {
    size_t at = said.find(text, from);
    EXPECT_NE(at, std::string::npos) << "\"" << text << "\" (in this order) in:\n" << said;
    if (at != std::string::npos) from = at;
  }
  // A refusal and a dry run leave every file, line and object as it was;
  // an uninstall that left something (9) did what it could.
  if ((c.exitCode != 0 && c.exitCode != 9) || std::find(c.args.begin(), c.args.end(), "--dry-run") != c.args.end()) {
    EXPECT_EQ(Snapshot(), before);
  }
  if (c.check) c.check(*this, outcome);
}

// Every open, write, flush, close, move, copy and deletion of an uninstall
// fails in turn, or the process is killed there. After each: CONFIG.SYS is
// whole, the contents it had are kept, a failure is said, a success is
// complete, and uninstalling once more finishes the work.
TEST_F(UninstallTest, EveryFailurePointKeepsTheSystemWholeAndARetryFinishes) {
  configBefore = Read("C:\\CONFIG.SYS");
  InstallSample();
  if (HasFatalFailure()) return;
  std::string configInstalled = Read("C:\\CONFIG.SYS");
  fs::path installed = root / "installed";
  fs::copy(system, installed, fs::copy_options::recursive);
  auto restore = [&] {
    fs::remove_all(system);
    fs::copy(installed, system, fs::copy_options::recursive);
    EmuUseSystem(system.c_str());
  };
  auto uninstalled = [&](const std::string& plan) {
    ExpectSampleGone(*this);
    std::string listed = Tarven({"installed"}).out;
    EXPECT_NE(listed.find("uninstalled"), std::string::npos) << plan << "\n" << listed;
  };

  int faultsMade = SweepFailurePoints([&](const FailurePoint& point) {
    restore();
    SCOPED_TRACE(point.plan);
    faultPlan = point.plan;
    Outcome run = Tarven({"uninstall", "Sample"});
    faultPlan.clear();
    if (run.transcript.find("fault ") == std::string::npos) return run.transcript;
    EXPECT_EQ(run.killed, point.kill) << run.out << run.err;
    std::string config = Read("C:\\CONFIG.SYS");
    EXPECT_TRUE(Exists("C:\\CONFIG.SYS"));
    EXPECT_TRUE(config == configInstalled || config == configBefore) << "CONFIG.SYS partial";
    if (config != configInstalled) {
      EXPECT_EQ(Read("C:\\CONFIG.NST"), configInstalled);
    }
    if (!point.kill && run.exitCode == 0) {
      uninstalled(point.plan);
      return run.transcript;
    }
    if (!point.kill) {
      // 9: something could not be removed and the installation stays; 1:
      // nothing was changed, or the mark could not be written.
      EXPECT_TRUE(run.exitCode == 1 || run.exitCode == 9) << run.exitCode;
      EXPECT_NE(run.err, "") << "a failure passed over in silence\n" << run.out;
    }
    // A run ended after its mark was in the log is done, and the retry
    // says so.
    Outcome retry = Tarven({"uninstall", "Sample"});
    bool done = retry.exitCode == 1 && retry.err.find("Sample is not installed") != std::string::npos;
    EXPECT_TRUE(retry.exitCode == 0 || done) << run.out << run.err << "-- retry:\n" << retry.out << retry.err;
    // A run that failed without being killed left the installation standing.
    if (!point.kill) {
      EXPECT_FALSE(done) << "a failure said although the uninstall's mark is in the log:\n" << run.err;
    }
    uninstalled(point.plan);
    return run.transcript;
  });
  EXPECT_GT(faultsMade, 0);
}

INSTANTIATE_TEST_SUITE_P(Uninstall, UninstallCases, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
