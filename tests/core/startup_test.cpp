// Start-up in this process, on a payload file of an emulated drive: a wizard
// dialog that cannot be made is one beep and an orderly exit code 0.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/installstate.h"
#include "core/startup.h"
#include "platform/emu.h"
#include "platform/pm.h"

namespace {

namespace fs = std::filesystem;

TEST(ProgramMain, WizardThatCannotBeMadeBeepsAndEndsAsLeftBeforeCopying) {
  char pattern[] = "/tmp/tarven-startup-test-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  fs::path dir = pattern;
  std::ofstream(dir / "script") << "";
  setenv("TARVEN_DISPLAY", ("script:" + (dir / "script").string()).c_str(), 1);
  setenv("TARVEN_TRANSCRIPT", (dir / "transcript").c_str(), 1);
  ASSERT_EQ(EmuUseSystem((dir / "system").c_str()), 1);
  ASSERT_EQ(EmuMapDrive('X', dir.c_str()), 1);
  std::ofstream(dir / "SETUP.EXE", std::ios::binary) << "imageTARVEN-HEADERP-V-Title-C:\\APP;";

  static const RESOURCES NoTemplates = {};  // dialog 256 is not among them
  WinSetProgramResources(&NoTemplates);
  char name[] = "X:\\SETUP.EXE";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(ProgramMain(1, argv, nullptr), 5);  // nothing was installed
  EXPECT_STREQ(InstallPath, "C:\\APP");

  std::ifstream in(dir / "transcript");
  std::ostringstream transcript;
  transcript << in.rdbuf();
  EXPECT_NE(transcript.str().find("beep 100 200\n"), std::string::npos) << transcript.str();
  fclose(SelfFile);
  SelfFile = nullptr;
  EmuMapDrive('X', nullptr);
  fs::remove_all(dir);
}

}  // namespace
