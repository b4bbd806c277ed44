// What the installer does with payloads and systems that are not as they
// should be: a package without its archive record, a package name too long
// for the status line, a log that cannot be opened, another boot drive.
#include "platform/emu.h"
#include "tests/e2e/harness.h"

namespace {

// The two noes decline the questions asked after copying; the boot drive test below says yes to
// the second to get its LIBPATH change.
const std::vector<std::string> CopyAndFinish = {"press 256 260", "answer no", "answer no", "press 256 260"};

TEST_F(InstallerTest, PackageWithoutArchiveRecordIsReportedAndNotExtracted) {
  // The only record stands for another package: nothing names package 0.
  std::string payload = Payload(SampleSettings(), {{5, StoredAceArchive(SampleMembers()), 3}});

  RunResult run = Install(payload, Steps(ChooseDefaults, {"press 256 260", "answer ok", "press 256 260"}));

  // Found before anything is written, the log included.
  EXPECT_EQ(run.exitCode, 8);
  // The prefix names no box style, so an unexpected question would be counted too.
  std::vector<std::string> boxes = Lines(run.transcript, "msgbox-open ");
  ASSERT_EQ(boxes.size(), 1u) << run.transcript;
  EXPECT_EQ(boxes[0],
            "msgbox-open 0x5040 \"Sample Installer\" \"The installer file is damaged (package 1). Obtain it again.\"");
  EXPECT_FALSE(Exists("C:\\APPS"));
  EXPECT_FALSE(Exists(LogFilePath));
}

TEST_F(InstallerTest, LongPackageNameIsShortenedAndTheCountStays) {
  std::vector<std::string> settings = SampleSettings();
  // Field 12 is the package name, the first after the twelve settings.
  settings[12] = std::string(600, 'N');
  std::string payload = Payload(settings, {{0, StoredAceArchive(SampleMembers()), 3}});

  RunResult run = Install(payload, Steps(ChooseDefaults, CopyAndFinish));

  EXPECT_EQ(run.exitCode, 0);
  std::vector<std::string> copying = Lines(run.transcript, "text 256 263 Copying Files for ");
  ASSERT_EQ(copying.size(), 1u) << run.transcript;
  // "text 256 263 " is 13 characters long; what follows is the status line itself.
  std::string status = copying[0].substr(13);
  // The opening words take 18 characters and the tail 31, which leaves at most 462 of the 511 for
  // a name of 600.
  EXPECT_EQ(status.size(), 511u);
  const std::string tail = "... 1/1, Press Cancel to Abort.";
  EXPECT_EQ(status.substr(status.size() - tail.size()), tail);
  // Shortening the name touches only the display; the files still arrive whole.
  EXPECT_EQ(Read("C:\\APPS\\SAMPLE\\sample.exe"), std::string(3000, 'x'));
}

TEST_F(InstallerTest, LogThatCannotBeOpenedEndsTheProgramWithCode1) {
  // Without its directory the log cannot be created.
  std::filesystem::remove_all(Host("C:\\OS2\\INSTALL"));
  std::string payload = Payload(SampleSettings(), {{0, StoredAceArchive(SampleMembers()), 3}});

  // No closing press of 256 260 follows, since the program ends once the box is answered.
  RunResult run = Install(payload, Steps(ChooseDefaults, {"press 256 260", "answer ok"}));

  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(LastLine(run.transcript, "msgbox-open "),
            "msgbox-open 0x5040 \"Sample Installer\" "
            "\"Log file \\\"C:\\\\OS2\\\\INSTALL\\\\TARVIX.LOG\\\" open failed! Installation aborted!\"");
  EXPECT_FALSE(Exists("C:\\APPS\\SAMPLE\\sample.exe"));
}

TEST_F(InstallerTest, BootDriveDecidesWhereLogAndConfigSysLive) {
  // SetUp has already made a system that boots from C, so it is removed and made again with E.
  std::filesystem::remove_all(system);
  ASSERT_EQ(EmuInitSystem(system.c_str(), 'E'), 1);
  EmuUseSystem(system.c_str());
  std::vector<std::string> settings = SampleSettings();
  // The sample destination names drive C, so it has to move along with the boot drive.
  settings[3] = "E:\\SAMPLE";
  std::string payload = Payload(settings, {{0, StoredAceArchive(SampleMembers()), 3}});

  RunResult run = Install(payload, Steps(ChooseDefaults, {"press 256 260", "answer no", "answer yes",
                                                          "press 256 260"}));

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(Read("E:\\OS2\\INSTALL\\TARVIX.LOG").find("<FileInst>,E:\\SAMPLE\\sample.exe\r\n"), std::string::npos);
  // %INSTALLPATH% in the LIBPATH setting has become the chosen destination, E:\SAMPLE, added
  // behind the old entries.
  EXPECT_NE(Read("E:\\CONFIG.SYS").find("LIBPATH=.;E:\\OS2\\DLL;E:\\SAMPLE;\r\n"), std::string::npos);
  // The copy of the old CONFIG.SYS also goes to the boot drive.
  EXPECT_TRUE(Exists("E:\\CONFIG.NST"));
}

}  // namespace
