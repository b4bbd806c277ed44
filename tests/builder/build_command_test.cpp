// tarven build on the sample product, installed unattended on an emulated
// system, and the description's faults, each refused without an output file.
#include <gtest/gtest.h>

#include <filesystem>

#include "builder/installerproject.h"
#include "builder/makeinstaller.h"
#include "tests/builder/hostfiles.h"

namespace fs = std::filesystem;

namespace {

const fs::path Tarven = TarvenProgram;
const fs::path Stub = fs::path(TARVEN_BIN_DIR) / "tarven-stub";
const fs::path Sample = fs::path(EXAMPLES_DIR) / "sample";

using BuildTest = ScratchTest;

TEST_F(BuildTest, SampleInstallsEveryFileByteForByte) {
  fs::path installer = root / "install.exe";
  fs::path system = root / "system";
  ASSERT_EQ(Shell(Quoted(Tarven) + " build " + Quoted(Sample / "INSTALLER.toml") + " -o " + Quoted(installer) +
                " >/dev/null"),
            0);
  EXPECT_NE(fs::status(installer).permissions() & fs::perms::owner_exec, fs::perms::none);
  ASSERT_EQ(Shell(Quoted(Tarven) + " system init " + Quoted(system) + " >/dev/null"), 0);
  // Both packages, the first drive, the default destination; Yes to the
  // desktop objects and to CONFIG.SYS.
  WriteFile(root / "script.txt",
            "press 256 260\nselect 305 306 0 1\npress 305 313\ncursor 311 312 0\npress 311 313\n"
            "press 300 304\npress 256 260\nanswer yes\nanswer yes\npress 256 260\n");
  ASSERT_EQ(Shell("env TARVEN_SYSTEM=" + Quoted(system) + " TARVEN_DISPLAY=script:" + Quoted(root / "script.txt") +
                " timeout 120 " + Quoted(installer) + " </dev/null >/dev/null 2>&1"),
            0);

  fs::path destination = system / "drives" / "c" / "SAMPLE";
  int files = 0;
  for (const char* package : {"files", "extras"})
    for (const auto& entry : fs::recursive_directory_iterator(Sample / package)) {
      fs::path installed = destination / fs::relative(entry.path(), Sample / package);
      if (entry.is_directory()) {
        EXPECT_TRUE(fs::is_directory(installed)) << installed;
        continue;
      }
      EXPECT_EQ(ReadFile(installed), ReadFile(entry.path())) << installed;
      ++files;
    }
  EXPECT_GE(files, 7);
}

#ifdef TARVEN_SMALL_STUB
// Installers carry the stub: it must be stripped, with its debug
// information in a file beside it, and the sample stay below 1,000,000 bytes.
TEST_F(BuildTest, SampleInstallerCarriesTheStrippedStub) {
  fs::path installer = root / "install.exe";
  ASSERT_EQ(Shell(Quoted(Tarven) + " build " + Quoted(Sample / "INSTALLER.toml") + " -o " + Quoted(installer) +
                " >/dev/null"),
            0);
  EXPECT_LE(fs::file_size(installer), 1000000u);
  std::string stub = ReadFile(Stub);
  EXPECT_EQ(stub.find(".symtab"), std::string::npos);
  EXPECT_EQ(stub.find(".debug_info"), std::string::npos);
  EXPECT_NE(stub.find(".gnu_debuglink"), std::string::npos);
  EXPECT_NE(ReadFile(fs::path(TARVEN_BIN_DIR) / "tarven-stub.debug").find(".debug_info"), std::string::npos);
}
#endif

struct FaultCase {
  const char* what;
  std::string toml;
  std::string expected;  // key and reason, as the message gives them
};

// Behind each case's own lines, so that their top-level keys stay top-level.
const char* Base = "[[package]]\nname = \"Sample 1.0\"\nsource = \"files\"\n";

std::vector<FaultCase> FaultCases() {
  std::string twentyOne;
  for (int k = 0; k < 21; ++k) twentyOne += "[[package]]\nname = \"P" + std::to_string(k) + "\"\nsource = \"files\"\n";
  return {
      {"dash in a text", "product = \"Sample-Pro\"\n", "product: holds '-' or ';'"},
      {"semicolon in a text", "title = \"Setup; Sample\"\n", "title: holds '-' or ';'"},
      {"comma in an object field", "[[folder]]\ntitle = \"Sample, the folder\"\n", "folder[0].title: holds ','"},
      {"comma in a SET value", "[[config.set]]\nname = \"A\"\nvalue = \"x,y\"\n", "config.set[0].value: holds ','"},
      {"mode other than 1 or 2", "[[config.set]]\nname = \"A\"\nvalue = \"x\"\nmode = 3\n",
       "config.set[0].mode: must lie between 1 and 2"},
      {"SET entry without a name", "[[config.set]]\nvalue = \"x\"\n", "config.set[0].name: is missing"},
      {"token inside a path value", "[[config.path]]\nname = \"LIBPATH\"\nvalue = \"%INSTALLPATH%\\\\DLL\"\n",
       "config.path[0].value: holds %INSTALLPATH% among other text"},
      {"destination of 400 bytes", "destination = '" + std::string(400, 'D') + "'\n", "destination: is 400 bytes"},
      {"splash size not a number", "[splash]\nwidth = \"wide\"\n", "splash.width: must be a whole number"},
      {"unknown key", "titel = \"Sample\"\n", "titel: unknown key"},
      {"package without a source", "[[package]]\nname = \"Docs\"\n", "package[0].source: is missing"},
      {"source that is no directory", "[[package]]\nname = \"Docs\"\nsource = \"nowhere\"\n",
       "package[0].source: \""},
      {"more than 20 packages", twentyOne, "package: 22 packages; an installer holds at most 20"},
      {"member name beyond 511 characters", "[[package]]\nname = \"Deep\"\nsource = \"deep\"\n",
       "longer than 511 characters"},
      {"TOML syntax", "product = \n", "INSTALLER.toml:1:"},
  };
}

TEST_F(BuildTest, FaultsOfTheDescriptionAreNamedAndLeaveNoOutput) {
  WriteFile(root / "files" / "a.txt", "a");
  fs::path deep = root / "deep" / std::string(255, 'a') / std::string(255, 'b');
  fs::create_directories(deep);
  WriteFile(deep / "c", "c");
  for (const auto& c : FaultCases()) {
    SCOPED_TRACE(c.what);
    fs::path toml = root / "INSTALLER.toml";
    WriteFile(toml, c.toml + Base);
    MakeInstallerOptions options;
    options.stub = Stub;
    options.output = root / "out.exe";
    try {
      MakeInstaller(toml, options);
      ADD_FAILURE() << "built";
    } catch (const ProjectError& e) {
      std::string message = e.what();
      EXPECT_EQ(message.rfind(toml.string(), 0), 0u) << message;
      EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
    EXPECT_FALSE(fs::exists(options.output));
    EXPECT_FALSE(fs::exists(root / "out.exe.partial"));
  }
}

TEST_F(BuildTest, CommandReportsAFaultAndRefusesAMarkedStub) {
  WriteFile(root / "files" / "a.txt", "a");
  WriteFile(root / "INSTALLER.toml", std::string("version = \"1.0-beta\"\n") + Base);
  fs::path output = root / "out.exe";
  std::string build = Quoted(Tarven) + " build " + Quoted(root / "INSTALLER.toml") + " -o " + Quoted(output);
  EXPECT_EQ(Shell(build + " 2>" + Quoted(root / "err.txt")), 1);
  EXPECT_NE(ReadFile(root / "err.txt").find("version: holds '-' or ';'"), std::string::npos);
  EXPECT_FALSE(fs::exists(output));

  WriteFile(root / "INSTALLER.toml", Base);
  WriteFile(root / "marked-stub", "MZ...TARVEN-HEADER...");
  EXPECT_EQ(Shell(build + " --stub " + Quoted(root / "marked-stub") + " 2>" + Quoted(root / "err.txt")), 1);
  EXPECT_NE(ReadFile(root / "err.txt").find("already holds the settings marker"), std::string::npos);
  EXPECT_FALSE(fs::exists(output));
}

}  // namespace
