// The uninstaller a complete installation leaves on the machine, started as
// a user would: by opening the product's uninstall object on the desktop.
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "core/exitcodes.h"
#include "platform/dos.h"
#include "platform/emu.h"
#include "tests/e2e/harness.h"

namespace fs = std::filesystem;

namespace {

const char* const UninstallerFile = "C:\\OS2\\INSTALL\\TARVUNIN.EXE";
const char* const UninstallObject = "<UNINSTALL_Sample>";
// What an uninstall leaves of an installation by design: the log, the
// shared uninstaller, and the backup of CONFIG.SYS as the installer left it.
const std::set<std::string> SystemFiles = {"OS2/INSTALL/TARVIX.LOG", "OS2/INSTALL/TARVUNIN.EXE", "CONFIG.NST"};

// The sample with its own folder (so its uninstall object goes there), the
// program on the desktop and a shadow in the folder.
std::string SamplePayload(const std::string& version, const std::vector<StoredMember>& members) {
  std::vector<std::string> fields = SampleSettings();
  fields[1] = version;
  fields[4] = "Sample Folder,,<WP_DESKTOP>,<SAMPLE_FOLDER>,";
  fields[6] = "Read me,doc\\readme.txt,<SAMPLE_FOLDER>";
  return Payload(fields, {{0, StoredAceArchive(members), (int)members.size()}});
}

std::vector<StoredMember> UpgradeMembers() {
  std::vector<StoredMember> members = SampleMembers();
  members.push_back({"doc\\changes.txt", "New in 2.0.\r\n"});
  return members;
}

// Every question answered Yes, every overwrite prompt with All.
const std::vector<std::string> InstallEverything =
    Steps(Steps({"overwrite all"}, ChooseDefaults), {"press 256 260", "answer-all yes", "press 256 260"});

class UninstallerTest : public InstallerTest {
 protected:
  void InstallSample(const std::string& version = "1.0", const std::vector<StoredMember>& members = SampleMembers()) {
    RunResult run = Install(SamplePayload(version, members), InstallEverything);
    ASSERT_EQ(run.exitCode, 0) << run.output << run.transcript;
  }

  // The system as a user sees it: drive, CONFIG.SYS and objects.
  std::string Seen() { return DriveSnapshot(SystemFiles) + Objects(); }

  // The uninstaller run by its file, with these parameters.
  RunResult RunUninstaller(const std::vector<std::string>& parameters, const std::vector<std::string>& steps) {
    fs::permissions(Host(UninstallerFile), fs::perms::owner_exec, fs::perm_options::add);
    std::string command = "'" + Host(UninstallerFile).string() + "'";
    for (const std::string& parameter : parameters) command += " '" + parameter + "'";
    return Run(command, steps);
  }
};

TEST_F(UninstallerTest, InstallationLeavesTheUninstallerAndItsObject) {
  InstallSample();
  std::string uninstaller = Read(UninstallerFile);
  ASSERT_GT(uninstaller.size(), 32u);
  EXPECT_EQ(uninstaller.substr(uninstaller.size() - 19), "TARVEN-UNINST1.0.0;");
  EXPECT_EQ(uninstaller.find("TARVEN-HEADER"), std::string::npos) << "the installer's payload is not copied";
  EXPECT_TRUE(uninstaller.substr(0, uninstaller.size() - 19) == ReadHostFile(STUB_PATH))
      << "the installer's image, byte for byte, in front of the record";
  std::string objects = Objects();
  EXPECT_NE(objects.find("WPProgram\tUninstall Sample\tEXENAME=C:\\OS2\\INSTALL\\TARVUNIN.EXE;PARAMETERS=Sample;"
                         "STARTUPDIR=C:\\OS2\\INSTALL;OBJECTID=<UNINSTALL_Sample>\t<SAMPLE_FOLDER>\t<UNINSTALL_Sample>"),
            std::string::npos)
      << objects;
}

// An uninstaller of the same or a newer version stays; an older one, or a
// file that is none, is replaced.
TEST_F(UninstallerTest, OnlyANewerUninstallerIsKept) {
  struct Case {
    const char* standing;
    bool kept;
  };
  const Case cases[] = {
      {"old image TARVEN-UNINST9.1;", true},
      {"old image TARVEN-UNINST1.0.0;", true},
      {"old image TARVEN-UNINST0.9;", false},
      {"not an uninstaller", false},
  };
  for (const Case& c : cases) {
    Write(UninstallerFile, c.standing);
    InstallSample();
    EXPECT_EQ(Read(UninstallerFile) == c.standing, c.kept) << c.standing;
  }
}

TEST_F(UninstallerTest, YesRemovesTheProductAsIfItHadNeverBeenInstalled) {
  struct Case {
    const char* name;
    bool upgraded;
    const char* faultPlan;  // the fault plan that stops the upgrade; "" when it runs to its end
    int upgradeExit;        // its exit code
    const char* question;
  };
  const Case cases[] = {
      {"installed once", false, "", 0, "Do you wish to remove Sample 1.0 from C:\\\\APPS\\\\SAMPLE?\\n\\n2 files, 2 CONFIG.SYS "
                                    "entries and 4 desktop objects will be removed."},
      {"upgraded", true, "", 0, "Do you wish to remove Sample 2.0 from C:\\\\APPS\\\\SAMPLE?\\n\\n3 files, 2 CONFIG.SYS "
                             "entries and 4 desktop objects will be removed."},
      // The end user has no --unfinished to give: the uninstaller asks.
      {"an upgrade killed while it copied", true, "write:8:kill", 128 + SIGKILL,
       "Do you wish to remove Sample 2.0 from C:\\\\APPS\\\\SAMPLE? Its installation did not finish.\\n\\n"},
      // A disk full while it copied, and the copied files kept.
      {"an upgrade stopped, its files kept", true, "write:7:ENOSPC", ExitStopped,
       "Do you wish to remove Sample 2.0 from C:\\\\APPS\\\\SAMPLE? Its installation did not finish.\\n\\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string before = Seen();
    RunResult installed = Install(SamplePayload("1.0", SampleMembers()), InstallEverything);
    ASSERT_EQ(installed.exitCode, 0) << installed.transcript;
    if (c.upgraded) {
      faultPlan = c.faultPlan;
      // Yes to the closing questions; a stopped run's question whether to
      // delete its files is answered No.
      const char* answers = c.upgradeExit == ExitStopped ? "answer-all no" : "answer-all yes";
      RunResult upgrade = Install(SamplePayload("2.0", UpgradeMembers()),
                                  Steps(Steps({"overwrite all"}, ChooseDefaults), {"press 256 260", answers,
                                                                                   "press 256 260"}));
      faultPlan.clear();
      ASSERT_EQ(upgrade.exitCode, c.upgradeExit) << upgrade.transcript;
    }
    RunResult run = Open(UninstallObject, {"answer yes", "answer ok"});
    EXPECT_EQ(run.exitCode, ExitInstalled) << run.output << run.transcript;
    EXPECT_NE(run.transcript.find(c.question), std::string::npos) << run.transcript;
    // The wizard's window shows each action and a bar that ends full, as
    // the installation's did.
    EXPECT_NE(run.transcript.find("text 256 263 deleted C:\\\\APPS\\\\SAMPLE\\\\sample.exe\n"), std::string::npos)
        << run.transcript;
    EXPECT_EQ(LastLine(run.transcript, "arm 256 264 "), LastLine(installed.transcript, "arm 256 264 "));
    EXPECT_NE(run.transcript.find("has been removed."), std::string::npos) << run.transcript;
    EXPECT_EQ(Seen(), before);
    EXPECT_TRUE(Exists(UninstallerFile)) << "the shared uninstaller stays";
    // Nothing is left to uninstall: the object is gone, and the program
    // itself knows the product no more.
    EXPECT_NE(Open(UninstallObject, {}).exitCode, ExitInstalled);
    run = RunUninstaller({"Sample"}, {"answer ok"});
    EXPECT_EQ(run.exitCode, ExitUnknownProduct) << run.transcript;
    EXPECT_NE(run.transcript.find("Sample is not installed"), std::string::npos) << run.transcript;
  }
}

// No, and a removal that fails in the middle, leave the product installed,
// to be uninstalled again.
TEST_F(UninstallerTest, NoOrAFailureLeavesTheProductUninstallableAgain) {
  struct Case {
    const char* name;
    const char* fault;
    std::vector<std::string> steps;
    int exitCode;
    const char* told;
  };
  const Case cases[] = {
      {"answered No", "", {"answer no"}, ExitDeclined, "-> 7"},
      {"a file cannot be deleted", "delete:2:EIO", {"answer yes", "answer ok"}, ExitUninstallIncomplete,
       "Sample stays installed: not everything could be removed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string before = Seen();
    InstallSample();
    std::string installed = Seen();
    faultPlan = c.fault;
    RunResult run = Open(UninstallObject, c.steps);
    faultPlan = "";
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output << run.transcript;
    EXPECT_NE(run.transcript.find(c.told), std::string::npos) << run.transcript;
    if (c.exitCode == ExitDeclined) {
      EXPECT_EQ(Seen(), installed);
    }
    run = RunUninstaller({"Sample"}, {"answer yes", "answer ok"});
    EXPECT_EQ(run.exitCode, ExitInstalled) << run.transcript;
    EXPECT_EQ(Seen(), before);
  }
}

// A product's name reaches the uninstaller whole through the object's
// parameters, and its object is opened by the id as a user types it: in
// UTF-8, in any case, though the objects hold it in the system's code page.
TEST_F(UninstallerTest, ProductNamesWithBlanksAndLettersBeyondAscii) {
  struct Case {
    const char* what;
    std::string product;  // in code page 850, as the installer stores it
    std::string typed;    // the id given to `tarven system open`
    std::string shown;    // the name as its boxes show it, in UTF-8
  };
  const Case cases[] = {
      {"blanks", "Sample Pro", "<UNINSTALL_Sample Pro>", "Sample Pro"},
      {"letters beyond ASCII, typed in another case", "Sample Gr\x94\xe1" "e", "<uninstall_sample GR\u00d6\u00dfE>",
       "Sample Gr\u00f6\u00dfe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> fields = SampleSettings();
    fields[0] = c.product;
    std::string before = Seen();
    ASSERT_EQ(Install(Payload(fields, {{0, StoredAceArchive(SampleMembers()), 3}}), InstallEverything).exitCode, 0);
    EXPECT_NE(Objects().find("PARAMETERS=\"" + c.product + "\";"), std::string::npos) << Objects();
    RunResult run = Open(c.typed, {"answer yes", "answer ok"});
    EXPECT_EQ(run.exitCode, ExitInstalled) << run.transcript << run.output;
    EXPECT_EQ(Lines(run.transcript, "msgbox-open 0x5034 \"Uninstall " + c.shown + "\" \"Do you wish to remove " +
                                        c.shown + " 1.0 from C:\\\\APPS\\\\SAMPLE?").size(),
              1u)
        << run.transcript;
    EXPECT_EQ(Seen(), before);
  }
}

// Whatever call of the removal fails or is killed, the uninstaller ends
// with the product removed, or told as still installed, and a second run
// from the desktop, as its user starts it, finishes the removal: while the
// product stands, its object does. An upgrade's installations go in one
// run, the object with the last of them.
TEST_F(UninstallerTest, EveryFailurePointLeavesItUninstallableAgain) {
  std::string before = Seen();
  for (bool upgraded : {false, true}) {
    SCOPED_TRACE(upgraded ? "upgraded" : "installed once");
    InstallSample();
    if (upgraded) InstallSample("2.0", UpgradeMembers());
    fs::path installed = root / "installed";
    fs::remove_all(installed);
    fs::copy(system, installed, fs::copy_options::recursive);
    int faultsMade = SweepFailurePoints([&](const FailurePoint& point) {
      fs::remove_all(system);
      fs::copy(installed, system, fs::copy_options::recursive);
      EmuUseSystem(system.c_str());
      SCOPED_TRACE(point.plan);
      faultPlan = point.plan;
      RunResult run = Open(UninstallObject, {"answer-all yes"});
      faultPlan.clear();
      if (run.transcript.find("fault ") == std::string::npos) return run.transcript;
      if (!point.kill) {
        EXPECT_TRUE(run.exitCode == ExitInstalled || run.exitCode == ExitUninstallIncomplete ||
                    run.exitCode == ExitNoFile)
            << run.transcript;
        bool told = run.transcript.find("msgbox-open 0x5040 \"Uninstall Sample\"") != std::string::npos;
        EXPECT_TRUE(told || run.exitCode == ExitInstalled) << "a failure passed over in silence\n" << run.transcript;
      }
      std::string standing = Tool({"installed", "--products"}).output;
      if (standing.find("uninstalled") == std::string::npos && Objects().find(UninstallObject) == std::string::npos) {
        // Only the mark can be missing then: the product is gone but for
        // its place in the log.
        EXPECT_EQ(Objects(), "") << "installed with no way to uninstall it\n" << standing << run.transcript;
        EXPECT_FALSE(Exists("C:\\APPS\\SAMPLE")) << "installed with no way to uninstall it\n" << run.transcript;
        EXPECT_EQ(Tool({"uninstall", "Sample"}).exitCode, 0);
      } else if (standing.find("uninstalled") == std::string::npos) {
        RunResult again = Open(UninstallObject, {"answer-all yes"});
        EXPECT_EQ(again.exitCode, ExitInstalled) << run.transcript << "-- again:\n" << again.transcript;
      } else {
        EXPECT_NE(run.exitCode, ExitUninstallIncomplete) << run.transcript;
        EXPECT_EQ(RunUninstaller({"Sample"}, {"answer-all yes"}).exitCode, ExitUnknownProduct);
      }
      // What a kill left beside CONFIG.SYS goes when the next run takes the
      // system's lock.
      EXPECT_EQ(DriveSnapshot(SystemFiles) + Objects(), before);
      return run.transcript;
    });
    EXPECT_GT(faultsMade, 0);
  }
}

// Products are told apart by their exact names; the uninstaller started
// without one knows of nothing to remove.
TEST_F(UninstallerTest, UnknownProductIsToldAndNothingChanges) {
  InstallSample();
  std::string installed = Seen() + Read(LogFilePath);
  struct Case {
    std::vector<std::string> words;
    const char* said;
  };
  const Case cases[] = {
      {{}, "No product was named: there is nothing to uninstall."},
      {{"sample"}, "sample is not installed: there is nothing to uninstall."},
      {{"Sample", "Pro"}, "Sample Pro is not installed"},
  };
  for (const Case& c : cases) {
    RunResult run = RunUninstaller(c.words, {"answer ok"});
    EXPECT_EQ(run.exitCode, ExitUnknownProduct) << c.said;
    EXPECT_NE(run.transcript.find(c.said), std::string::npos) << run.transcript;
  }
  EXPECT_EQ(Seen() + Read(LogFilePath), installed);
}

// Opening what is not there, or not a program, is refused with its reason.
TEST_F(UninstallerTest, OpenRefusesWhatItCannotStart) {
  InstallSample();
  struct Case {
    const char* objectId;
    const char* said;
  };
  const Case cases[] = {
      {"<NO_SUCH_OBJECT>", "no object <NO_SUCH_OBJECT> on the desktop"},
      {"<SAMPLE_FOLDER>", "<SAMPLE_FOLDER> is a WPFolder, not a program object"},
  };
  for (const Case& c : cases) {
    RunResult run = Open(c.objectId, {});
    EXPECT_EQ(run.exitCode, 1) << c.objectId;
    EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
  }
  fs::remove(Host(UninstallerFile));
  RunResult run = Open(UninstallObject, {});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("the program \"C:\\OS2\\INSTALL\\TARVUNIN.EXE\" of <UNINSTALL_Sample> does not exist"),
            std::string::npos)
      << run.output;
}

// The uninstaller and the tool undo an installation alike, log included.
TEST_F(UninstallerTest, UninstallerAndToolLeaveEqualDrives) {
  InstallSample();
  InstallSample("2.0", UpgradeMembers());
  Write("C:\\APPS\\SAMPLE\\notes.txt", "mine");
  fs::path original = system, copy = root / "copy";
  fs::copy(original, copy, fs::copy_options::recursive);
  RunResult run = Open(UninstallObject, {"answer yes", "answer ok"});
  ASSERT_EQ(run.exitCode, ExitInstalled) << run.transcript;
  EXPECT_NE(run.transcript.find("Kept:\\nleft the directory C:\\\\APPS\\\\SAMPLE: it holds files that are not this "
                                "installation's"),
            std::string::npos)
      << run.transcript;
  std::string byUninstaller = DriveSnapshot() + Objects();
  system = copy;
  EmuUseSystem(system.c_str());
  run = Run("'" TARVEN_PATH "' system uninstall Sample", {});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(DriveSnapshot() + Objects(), byUninstaller);
}

}  // namespace

// While another installation holds the system, the uninstaller asks, as
// the installer does; Cancel leaves the product installed.
TEST_F(UninstallerTest, WaitsForTheSystemOrLeavesEverythingOnCancel) {
  InstallSample();
  std::string installed = Seen();
  HMTX held = NULLHANDLE;
  ASSERT_EQ(DosCreateMutexSem("\\SEM32\\TARVIX\\SYSTEM", &held, DC_SEM_SHARED, FALSE), NO_ERROR);
  ASSERT_EQ(DosRequestMutexSem(held, SEM_IMMEDIATE_RETURN), NO_ERROR);
  RunResult run = Open(UninstallObject, {"answer cancel Another installation is running"});
  DosCloseMutexSem(held);
  EXPECT_EQ(run.exitCode, ExitDeclined) << run.transcript;
  EXPECT_EQ(run.transcript.find("Do you wish to remove"), std::string::npos) << run.transcript;
  EXPECT_EQ(Seen(), installed);
  run = Open(UninstallObject, {"answer yes", "answer ok"});
  EXPECT_EQ(run.exitCode, ExitInstalled) << run.transcript;
}
