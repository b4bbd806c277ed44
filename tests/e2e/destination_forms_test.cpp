// The destination as the user types it: which directory levels the worker
// creates and records, and how members are recorded below it.
#include "tests/e2e/harness.h"

namespace {

struct DestinationCase {
  const char* name;
  const char* typed;
  // Levels that are already there must be left out, so the list is empty for a drive root.
  std::vector<std::string> newDirectories;  // the worker's records, outermost first
  // Kept without a trailing backslash, because the test adds one before each member name.
  const char* memberPrefix;                 // InstallPath as the member records show it
  const char* installedFile;                // where sample.exe ends up
  const char* existingDirectory = nullptr;  // made before the run
};

// GoogleTest finds this overload through the type's namespace and prints the case's name instead
// of its raw bytes.
void PrintTo(const DestinationCase& destination, std::ostream* out) { *out << destination.name; }

const DestinationCase DestinationCases[] = {
    {"LowerCaseDrive", "c:\\apps\\sample", {"C:\\apps", "C:\\apps\\sample"}, "C:\\apps\\sample",
     "C:\\APPS\\SAMPLE\\sample.exe"},
    {"TrailingBackslash", "C:\\APP\\", {"C:\\APP"}, "C:\\APP", "C:\\APP\\sample.exe"},
    {"DriveRoot", "C:\\", {}, "C:", "C:\\sample.exe"},
    {"TwoOfThreeLevelsMissing", "C:\\A\\B\\C", {"C:\\A\\B", "C:\\A\\B\\C"}, "C:\\A\\B\\C",
     "C:\\A\\B\\C\\sample.exe", "C:\\A"},
};

class DestinationFormTest : public InstallerTest, public ::testing::WithParamInterface<DestinationCase> {};

TEST_P(DestinationFormTest, CreatesAndRecordsTheMissingLevels) {
  const DestinationCase& destination = GetParam();
  // Made directly on the host before the installer runs, so this level must not show up as a new
  // directory.
  if (destination.existingDirectory) std::filesystem::create_directories(Host(destination.existingDirectory));
  std::string payload = Payload(SampleSettings(), {{0, StoredAceArchive(SampleMembers()), 3}});
  // The steps are written out because the typed path has to go into field 301 of dialog 300 before
  // the copy starts. Both questions are declined, which keeps the log down to directories and
  // files.
  std::vector<std::string> steps = {"press 256 260",    "select 305 306 0",
                                    "press 305 313",    "cursor 311 312 0",
                                    "press 311 313",    std::string("type 300 301 ") + destination.typed,
                                    "press 300 304",    "press 256 260",
                                    "answer no",        "answer no",
                                    "press 256 260"};

  RunResult run = Install(payload, steps);

  EXPECT_EQ(run.exitCode, 0);
  std::string expected = "[Sample]\r\n<Version>,1.0\r\n<Start>\r\n";
  for (const std::string& directory : destination.newDirectories) expected += "<NewDir>," + directory + "\r\n";
  std::string prefix = destination.memberPrefix;
  // For C:\A\B\C the log thus lists C:\A\B, C:\A\B\C and C:\A\B\C\doc, then the two files, and
  // ends at once.
  expected += "<NewDir>," + prefix + "\\doc\r\n<FileInst>," + prefix + "\\doc\\readme.txt\r\n<FileInst>," + prefix +
              "\\sample.exe\r\n<End>\r\n";
  EXPECT_EQ(Read(LogFilePath), expected);
  EXPECT_EQ(Read(destination.installedFile), std::string(3000, 'x'));
}

// The case's name becomes the end of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Destinations, DestinationFormTest, ::testing::ValuesIn(DestinationCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
