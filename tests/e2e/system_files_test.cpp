// The system's own files (CONFIG.SYS, CONFIG.NST, the install log) stay
// whatever an installer made by hand carries, a log edited by hand says or
// a kept copy planted beside them; and names OS/2 gives no file are refused.
#include "core/exitcodes.h"
#include "tests/e2e/harness.h"

namespace {

const std::vector<std::string> InstallAndAnswerEverything = {"press 256 260", "answer-all yes", "press 256 260"};

std::string InstallerOf(const char* destination, const std::vector<StoredMember>& members) {
  std::vector<std::string> fields = SampleSettings();
  fields[3] = destination;
  return Payload(fields, {{0, StoredAceArchive(members), static_cast<int>(members.size())}});
}

struct RefusedMember {
  const char* name;
  const char* destination;
  const char* member;
  const char* said;      // in the error box
  const char* untouched;  // an OS/2 path that must read as before
};

void PrintTo(const RefusedMember& c, std::ostream* out) { *out << c.name; }

// As the transcript quotes a text: a backslash before each backslash and
// double quote.
std::string Escaped(const std::string& text) {
  std::string escaped;
  for (char c : text) escaped += (c == '\\' || c == '"') ? std::string("\\") + c : std::string(1, c);
  return escaped;
}

const RefusedMember RefusedMembers[] = {
    {"ConfigSys", "C:\\", "CONFIG.SYS", "Could not create C:\\CONFIG.SYS: it is a file of the system", "C:\\CONFIG.SYS"},
    {"ConfigNstInAnySpelling", "C:\\", "config.nst.", "\"config.nst.\" ends with a dot", "C:\\CONFIG.NST"},
    // The log itself is looked at below: the earlier sections stay in it.
    {"InstallLog", "C:\\", "OS2\\INSTALL\\TARVIX.LOG", "Could not create C:\\OS2\\INSTALL\\TARVIX.LOG: it is a file",
     "C:\\CONFIG.SYS"},
    {"InstallLogWithSlashes", "C:\\", "os2/install/tarvix.log", "it is a file of the system", "C:\\CONFIG.SYS"},
    {"Device", "C:\\APPS\\SAMPLE", "CON", "CON names a device", "C:\\APPS\\SAMPLE\\CON"},
    {"DeviceWithExtension", "C:\\APPS\\SAMPLE", "doc\\PRN.TXT", "PRN.TXT names a device", "C:\\APPS\\SAMPLE\\doc"},
    {"DeviceAsDirectory", "C:\\APPS\\SAMPLE", "KBD$\\x", "KBD$ names a device", "C:\\APPS\\SAMPLE\\KBD$"},
    {"TrailingBlank", "C:\\APPS\\SAMPLE", "name ", "\"name \" ends with a dot or a blank", "C:\\APPS\\SAMPLE\\name"},
};

class RefusedMemberTest : public InstallerTest, public ::testing::WithParamInterface<RefusedMember> {};

// An earlier installation stands, so that a lost log would show.
TEST_P(RefusedMemberTest, IsRefusedWithAnErrorBoxBeforeItIsWritten) {
  const RefusedMember& c = GetParam();
  ASSERT_EQ(Install(InstallerOf("C:\\APPS\\OTHER", {{"other.txt", "o"}}),
                    Steps(ChooseDefaults, InstallAndAnswerEverything))
                .exitCode,
            0);
  Write("C:\\CONFIG.NST", "the backup\r\n");
  std::string before = Read(c.untouched), log = Read(LogFilePath);
  bool existed = Exists(c.untouched);

  RunResult run = Install(InstallerOf(c.destination, {{c.member, "from the package"}}),
                          Steps(ChooseDefaults, InstallAndAnswerEverything));

  EXPECT_EQ(run.exitCode, ExitStopped) << run.transcript;
  EXPECT_NE(run.transcript.find(std::string("msgbox-open 0x5040 ")), std::string::npos) << run.transcript;
  EXPECT_NE(run.transcript.find(Escaped(c.said)), std::string::npos) << run.transcript;
  EXPECT_EQ(Exists(c.untouched), existed) << c.untouched;
  EXPECT_EQ(Read(c.untouched), before) << c.untouched;
  EXPECT_EQ(Read(LogFilePath).rfind(log, 0), 0u) << "the earlier installations stay in the log";
  EXPECT_EQ(Read(LogFilePath).find("<FileInst>", log.size()), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(SystemFiles, RefusedMemberTest, ::testing::ValuesIn(RefusedMembers),
                         [](const auto& info) { return std::string(info.param.name); });

// The ways a log edited by hand can spell the system's files.
const std::vector<std::string> SystemFileSpellings = {
    "C:\\\\CONFIG.SYS", "C:\\CONFIG.SYS\\", std::string("C:\\CONFIG.SYS\0X", 15), "c:/config.nst.",
    "C:\\APPS\\..\\CONFIG.SYS", "C:\\OS2\\INSTALL\\TARVIX.LOG",
};

class HandEditedLogTest : public InstallerTest {
 protected:
  void SetUp() override {
    InstallerTest::SetUp();
    ASSERT_EQ(Install(InstallerOf("C:\\APPS\\SAMPLE", SampleMembers()), Steps(ChooseDefaults, InstallAndAnswerEverything))
                  .exitCode,
              0);
    Write("C:\\CONFIG.NST", "the backup\r\n");
  }

  // The system's files as they stand: they must stay so.
  std::string SystemFiles() { return Read("C:\\CONFIG.NST") + "--" + Read("C:\\CONFIG.SYS"); }
};

TEST_F(HandEditedLogTest, UninstallLeavesTheSystemsFilesAndSaysSo) {
  std::string log = Read(LogFilePath);
  std::string records;
  for (const std::string& path : SystemFileSpellings) records += "<FileInst>," + path + "\r\n";
  size_t end = log.rfind("<End>\r\n");
  Write(LogFilePath, log.substr(0, end) + records + log.substr(end));
  std::string nst = Read("C:\\CONFIG.NST");

  RunResult run = Tool({"uninstall", "Sample"});

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(Exists("C:\\CONFIG.SYS"));
  EXPECT_TRUE(Exists(LogFilePath));
  EXPECT_FALSE(Exists("C:\\APPS\\SAMPLE\\sample.exe"));
  // Every spelling is one file, named once.
  EXPECT_EQ(Occurrences(run.output, "left C:\\CONFIG.SYS: not a file an installation makes"), 1) << run.output;
  EXPECT_NE(run.output.find("left C:\\config.nst: not a file"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("left C:\\OS2\\INSTALL\\TARVIX.LOG: not a file"), std::string::npos) << run.output;
  EXPECT_EQ(Read("C:\\CONFIG.NST").empty(), false);
}

// A killed run's kept copies, one for each spelling, planted beside the
// system's files.
TEST_F(HandEditedLogTest, RestoreNeverReplacesTheSystemsFilesFromAKeptCopy) {
  std::string section = "[Sample]\r\n<Version>,1.0\r\n<Start>\r\n";
  for (const std::string& path : SystemFileSpellings) {
    section += "<FileKept>," + path + "\r\n";
    std::string name = path.c_str();
    if (name.back() != '\\') Write(name + "~KEPT", "planted\r\n");
  }
  Write(LogFilePath, Read(LogFilePath) + section);
  std::string before = SystemFiles(), log = Read(LogFilePath);

  RunResult run = Tool({"restore"});

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(SystemFiles(), before);
  EXPECT_EQ(Read(LogFilePath), log);
  EXPECT_EQ(Occurrences(run.output, "a file of the system is never replaced by a kept copy"),
            static_cast<int>(SystemFileSpellings.size()))
      << run.output;
  EXPECT_NE(run.output.find("0 files put back"), std::string::npos) << run.output;
}

}  // namespace
