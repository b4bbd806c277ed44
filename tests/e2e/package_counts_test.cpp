// Installers of every package count the installer takes, made by tarven
// build, checked by tarven inspect --test and installed. From 12 packages
// on, package 1's record begins with the tag of the last package
// ("TARVEN-ACE1" and a count of 1 reads "TARVEN-ACE11"), ahead of that
// package's own record.
#include "tests/e2e/harness.h"

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Package 1's member count: one that begins with the last package's index
// behind the 1 of its own, where there is such a package.
int MemberCount(int package, int packages) {
  return package == 1 && packages >= 12 ? packages - 11 : 1;
}

std::string MemberName(int package, int member) {
  return "P" + std::to_string(package) + "F" + std::to_string(member) + ".TXT";
}

std::string MemberText(int packages, int package, int member) {
  return "file " + std::to_string(member) + " of package " + std::to_string(package) + " of " +
         std::to_string(packages) + "\r\n";
}

// The description and the packages' files under dir.
void WriteProduct(const fs::path& dir, int packages) {
  std::string n = std::to_string(packages);
  std::string toml = "product = \"Gadget" + n + "\"\nversion = \"1.0\"\ntitle = \"Gadget\"\ndestination = 'C:\\G" +
                     n + "'\n";
  for (int k = 0; k < packages; ++k) {
    std::string source = "p" + std::to_string(k);
    for (int m = 0; m < MemberCount(k, packages); ++m)
      WriteHostFile(dir / source / MemberName(k, m), MemberText(packages, k, m));
    toml += "[[package]]\nname = \"Part " + std::to_string(k) + "\"\nsource = \"" + source + "\"\n";
  }
  WriteHostFile(dir / "INSTALLER.toml", toml);
}

int Shell(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(InstallerTest, EveryPackageCountBuildsChecksAndInstalls) {
  const std::string stub = ReadHostFile(STUB_PATH);
  for (int packages = 1; packages <= 20; ++packages) {
    SCOPED_TRACE(std::to_string(packages) + " packages");
    fs::path dir = root / ("product" + std::to_string(packages));
    WriteProduct(dir, packages);
    fs::path installer = dir / "GADGET.EXE", out = dir / "out.txt";
    ASSERT_EQ(Shell(std::string(TARVEN_PATH) + " build " + Quoted(dir / "INSTALLER.toml") + " -o " + Quoted(installer) +
                  " >" + Quoted(out) + " 2>&1"),
              0)
        << ReadHostFile(out);
    EXPECT_EQ(Shell(std::string(TARVEN_PATH) + " inspect --test " + Quoted(installer) + " >" + Quoted(out) + " 2>&1"), 0)
        << ReadHostFile(out);
    std::string file = ReadHostFile(installer);
    ASSERT_EQ(file.compare(0, stub.size(), stub), 0);

    std::string select = "select 305 306";
    for (int k = 0; k < packages; ++k) select += " " + std::to_string(k);
    RunResult run = Install(file.substr(stub.size()), {"press 256 260", select, "press 305 313", "cursor 311 312 0",
                                                       "press 311 313", "press 300 304", "press 256 260",
                                                       "press 256 260"});
    ASSERT_EQ(run.exitCode, 0) << run.transcript;
    std::string destination = "C:\\G" + std::to_string(packages) + "\\";
    for (int k = 0; k < packages; ++k)
      for (int m = 0; m < MemberCount(k, packages); ++m)
        EXPECT_EQ(Read(destination + MemberName(k, m)), MemberText(packages, k, m)) << MemberName(k, m);
  }
}

}  // namespace
