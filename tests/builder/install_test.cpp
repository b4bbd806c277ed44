// What make install puts in place: tarven finds the stub where it is
// installed, and the manual page names every command tarven has.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/builder/hostfiles.h"

namespace fs = std::filesystem;

namespace {

using InstallTest = ScratchTest;

// make install puts tarven in PREFIX/bin and the stub in
// PREFIX/libexec/tarven; the layout is copied here, since installing from
// the build tree writes its manifest into that tree.
TEST_F(InstallTest, InstalledTarvenFindsTheInstalledStub) {
  fs::path bin = root / "usr" / "bin", stubDir = root / "usr" / "libexec" / "tarven";
  fs::create_directories(bin);
  fs::create_directories(stubDir);
  fs::copy_file(TarvenProgram, bin / "tarven");
  fs::copy_file(fs::path(TARVEN_BIN_DIR) / "tarven-stub", stubDir / "tarven-stub");
  fs::path sample = fs::path(EXAMPLES_DIR) / "sample" / "INSTALLER.toml";
  ASSERT_EQ(Shell(Quoted(bin / "tarven") + " build " + Quoted(sample) + " -o " + Quoted(root / "s.exe") + " >/dev/null"),
            0);
  std::string installer = ReadFile(root / "s.exe");
  std::string stub = ReadFile(stubDir / "tarven-stub");
  EXPECT_EQ(installer.compare(0, stub.size(), stub), 0);
}

// The manual is written by hand: a command added to tarven without a word
// in it shows here.
TEST_F(InstallTest, ManualPageNamesEveryCommand) {
  ASSERT_EQ(Shell(Quoted(TarvenProgram) + " --help >" + Quoted(root / "help.txt")), 0);
  std::istringstream help(ReadFile(root / "help.txt"));
  std::string manual = ReadFile(MAN_PAGE), line;
  bool inCommands = false;
  int commands = 0;
  while (std::getline(help, line)) {
    if (line.rfind("Subcommands:", 0) == 0) inCommands = true;
    else if (inCommands && line.size() > 2 && line[2] != ' ') {
      std::string command = line.substr(2, line.find(' ', 2) - 2);
      EXPECT_NE(manual.find("\n.B tarven " + command), std::string::npos) << command << " in the synopsis";
      bool described = false;
      for (const char* entry : {"\n.TP\n.B ", "\n.TP\n.BI ", "\n.TP\n.BI \""})
        described = described || manual.find(entry + command) != std::string::npos;
      EXPECT_TRUE(described) << command << " among the commands";
      ++commands;
    }
  }
  EXPECT_GE(commands, 5);
}

}  // namespace
