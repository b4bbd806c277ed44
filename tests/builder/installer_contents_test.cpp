// tarven inspect and tarven unpack on an installer made by tarven build:
// what it carries, damage found by --test, and the packages unpacked byte
// for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/builder/hostfiles.h"
#include "tests/builder/savepicture.h"

namespace fs = std::filesystem;

namespace {

const fs::path Tarven = TarvenProgram;

// Each test starts from a freshly built two-package installer: installer is the file on disk,
// bytes its contents in memory. Tests that need damage alter a copy of bytes and write it to
// another file.
class InspectCommand : public ScratchTest {
 protected:
  // The base class makes root, so its SetUp must run before paths are formed under it.
  void SetUp() override {
    ScratchTest::SetUp();
    std::string data;
    // These 20000 bytes and the nine of read me.txt make the 20009 that inspect must report for
    // the base package. Its three members are gadget.exe, the directory doc and the file in it.
    for (int k = 0; k < 20000; ++k) data += static_cast<char>((k * 7919) >> 5);
    WriteFile(root / "base" / "gadget.exe", data);
    WriteFile(root / "base" / "doc" / "read me.txt", "read me\r\n");
    WriteFile(root / "extras" / "extra.txt", "extra\r\n");
    WriteFile(root / "gadget.toml",
              "product = \"Gadget\"\nversion = \"2.1\"\ntitle = \"Gadget Installer\"\ndestination = 'C:\\GADGET'\n"
              "[[package]]\nname = \"Gadget base\"\nsource = \"base\"\n"
              "[[package]]\nname = \"Gadget extras\"\nsource = \"extras\"\n"
              "[[program]]\ntitle = \"Gadget\"\nfile = \"gadget.exe\"\nlocation = \"<WP_DESKTOP>\"\n"
              "[[config.path]]\nname = \"LIBPATH\"\nvalue = \"%INSTALLPATH%\"\n");
    installer = root / "gadget.exe";
    ASSERT_EQ(Shell(Quoted(Tarven) + " build " + Quoted(root / "gadget.toml") + " -o " + Quoted(installer) +
                    " >/dev/null"),
              0);
    bytes = ReadFile(installer);
  }

  // The command's exit code; its standard output is left in out.txt.
  int Run(const std::string& arguments) {
    // Standard input comes from /dev/null, so a command that asks a question meets the end of
    // input and cannot hold up the test. Output and errors go to separate files that the next Run
    // overwrites, so they must be read before it.
    return Shell(Quoted(Tarven) + " " + arguments + " >" + Quoted(root / "out.txt") + " 2>" +
                 Quoted(root / "err.txt") + " </dev/null");
  }
  std::string Output() { return ReadFile(root / "out.txt"); }

  fs::path installer;
  std::string bytes;
};

TEST_F(InspectCommand, ShowsTheSettingsPackagesObjectsAndEntries) {
  ASSERT_EQ(Run("inspect " + Quoted(installer)), 0);
  std::string out = Output();
  for (const char* expected :
       {"product      Gadget\n", "version      2.1\n", "title        Gadget Installer\n", "destination  C:\\GADGET\n",
        "splash       525 x 127 pixels, the installer's own\n", "packages     2\n", "  0  Gadget base: 3 members, 20009 bytes",
        "  1  Gadget extras: 1 members, 7 bytes", "programs\n  Gadget  file gadget.exe  in <WP_DESKTOP>\n",
        "CONFIG.SYS\n  LIBPATH=...;%INSTALLPATH%;"})
    EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
  EXPECT_EQ(out.find("DAMAGED"), std::string::npos) << out;
}

// The distributor's splash and icon travel in the installer file, the
// splash's size taken from its picture.
TEST_F(InspectCommand, ShowsRequiredAndSelectedPackages) {
  std::string toml = ReadFile(root / "gadget.toml");
  // The lengths 16 and 18 are those of the two source lines with their newlines. The added key
  // lands right behind, still inside the same [[package]] table.
  toml.replace(toml.find("source = \"base\"\n"), 16, "source = \"base\"\nrequired = true\n");
  toml.replace(toml.find("source = \"extras\"\n"), 18, "source = \"extras\"\nselected = true\n");
  WriteFile(root / "marked.toml", toml);
  ASSERT_EQ(Shell(Quoted(Tarven) + " build " + Quoted(root / "marked.toml") + " -o " + Quoted(root / "marked.exe") +
                  " >/dev/null"),
            0);
  ASSERT_EQ(Run("inspect " + Quoted(root / "marked.exe")), 0);
  std::string out = Output();
  for (const char* expected : {"  0  Gadget base (required): 3 members", "  1  Gadget extras (selected): 1 members"})
    EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
}

TEST_F(InspectCommand, ShowsTheDistributorsPictures) {
  SavePicture(root / "logo.bmp", "bmp", 300, 80, std::vector<Rgba>(300 * 80, Rgba{200, 30, 30, 255}), false);
  SavePicture(root / "icon.png", "png", 16, 16, std::vector<Rgba>(16 * 16, Rgba{0, 90, 0, 255}), true);
  std::string description = ReadFile(root / "gadget.toml");
  // TOML gives a key to the table opened last, so icon must stand before the first [[package]] to
  // stay at the top level, and before [splash] for the same reason.
  description.insert(description.find("[[package]]"), "icon = \"icon.png\"\n[splash]\nimage = \"logo.bmp\"\n");
  WriteFile(root / "gadget.toml", description);
  // This replaces the installer built in SetUp; bytes still holds the old contents.
  ASSERT_EQ(Run("build " + Quoted(root / "gadget.toml") + " -o " + Quoted(installer)), 0) << ReadFile(root / "err.txt");
  ASSERT_EQ(Run("inspect --test " + Quoted(installer)), 0);
  EXPECT_NE(Output().find("splash       300 x 80 pixels, the distributor's picture\n"), std::string::npos) << Output();
  // The picture went in as 16 x 16 and is reported as 32 x 32.
  EXPECT_NE(Output().find("icon         32 x 32 pixels, the distributor's\n"), std::string::npos) << Output();
}

TEST_F(InspectCommand, TestFindsDamageAndExitsNonZero) {
  // An archive record starts with TARVEN-ACE and the package's number, so this finds the record of
  // package 1, right behind the first archive. second - 100 lies in that archive's data, and
  // second + 11 is the record's member count, as the tag is 11 characters long.
  size_t second = bytes.find("TARVEN-ACE1");
  ASSERT_NE(second, std::string::npos);
  // XOR with a value other than zero is certain to change the byte. The second position is
  // optional: npos leaves it out.
  auto flipped = [&](size_t at, size_t andAt = std::string::npos) {
    std::string copy = bytes;
    copy[at] = static_cast<char>(copy[at] ^ 0x5A);
    if (andAt != std::string::npos) copy[andAt] = static_cast<char>(copy[andAt] ^ 0x5A);
    return copy;
  };
  size_t readMe = bytes.find("read me\r\n");  // a stored member of the first package
  // Lying before the second record puts the read me in package 0, where the case with two damaged
  // members needs it.
  ASSERT_LT(readMe, second);
  std::string recountedPackages = bytes;
  // The settings record gives the number of packages and then their names. The match starts at the
  // dash, so count + 1 is the digit 2; making it 3 leaves two names for three packages.
  size_t count = recountedPackages.find("-2-Gadget base-");
  ASSERT_NE(count, std::string::npos);
  recountedPackages[count + 1] = '3';
  struct Case {
    const char* what;
    std::string file;
    std::vector<const char*> expected;  // in the output
    int status;
  };
  // The damage is aimed at different steps of the reading. second + 3 is the V of the tag, so the
  // record is no longer recognised. Cutting ten bytes before TARVEN-EXT leaves the last archive
  // shorter than its record says. The 7 written over the member count leaves the archive itself
  // intact, so the two disagree.
  const Case cases[] = {
      {"intact", bytes, {"  1  Gadget extras: 1 members, 7 bytes, archive of", ": all passed\n"}, 0},
      {"a byte of the first package's data",
       flipped(second - 100),
       {"  0  Gadget base: 3 members, 20009 bytes", ": DAMAGED, 1 of them failed\n", "  1  Gadget extras: 1 members"},
       1},
      {"two members of the first package",
       flipped(second - 100, readMe + 2),
       {"  0  Gadget base: 3 members, 20009 bytes", ": DAMAGED, 2 of them failed\n"},
       1},
      {"the second package's record spoiled", flipped(second + 3), {"TARVEN-ACE1) is missing"}, 1},
      {"cut inside the second archive", bytes.substr(0, bytes.rfind("TARVEN-EXT") - 10), {"runs past the end of the file"}, 1},
      {"a member count that is not the archive's", std::string(bytes).replace(second + 11, 1, "7"),
       {"its record counts 7 members"}, 1},
      {"a package count that is not the names'", recountedPackages, {"the record counts 3 packages but names 2\n"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(root / "copy.exe", c.file);
    EXPECT_EQ(Run("inspect --test " + Quoted(root / "copy.exe")), c.status);
    std::string out = Output();
    for (const char* expected : c.expected) EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
    if (c.status == 0) {
      EXPECT_EQ(out.find("DAMAGED"), std::string::npos) << out;
    }
    // The engine's messages are the command's own.
    std::string err = ReadFile(root / "err.txt");
    std::istringstream lines(err);
    // rfind from position 0 can match at the start of the line alone, which makes this a prefix
    // test.
    for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.rfind("tarven inspect: ", 0), 0u) << line;
  }
  EXPECT_EQ(Run("ace l " + Quoted(installer)), 1);
  EXPECT_EQ(Output(), "") << "no listing of what is no archive";
  EXPECT_NE(ReadFile(root / "err.txt").find("is an installer: tarven inspect and tarven unpack look inside it"),
            std::string::npos)
      << ReadFile(root / "err.txt");
  WriteFile(root / "plain.bin", "no installer here");
  EXPECT_EQ(Run("inspect " + Quoted(root / "plain.bin")), 1);
  EXPECT_NE(ReadFile(root / "err.txt").find("not an installer file"), std::string::npos);
}

// A damaged file is one its installer refuses, whichever of its parts the
// damage is in: inspect and unpack say so and fail, --test or not.
TEST_F(InspectCommand, DamageTheInstallerRefusesFailsInspectAndUnpack) {
  // Flipping the lowest bit turns the a of Gadget into a backquote and the r of read into an s.
  // Lengths and separators stay as they were, so the damage does not show in the shape of the
  // records.
  auto flipped = [&](size_t at) {
    std::string copy = bytes;
    copy[at] = static_cast<char>(copy[at] ^ 0x01);
    return copy;
  };
  size_t title = bytes.find("Gadget Installer"), extension = bytes.rfind("TARVEN-EXT");
  size_t readMe = bytes.find("read me\r\n");  // a stored member of the first package
  ASSERT_NE(title, std::string::npos);
  ASSERT_NE(extension, std::string::npos);
  // The empty part marks the intact file. check= has six characters, so adding 7 reaches the
  // second character of its value. The last case changes no byte but adds four.
  const std::pair<std::string, const char*> cases[] = {
      {bytes, ""},
      {flipped(title + 1), "settings"},
      {flipped(readMe), "package 0, Gadget base"},
      {flipped(bytes.find("check=", extension) + 7), "extension record"},
      {bytes + "tail", "bytes behind its end"},
  };
  for (const auto& [file, part] : cases) {
    SCOPED_TRACE(part);
    WriteFile(root / "copy.exe", file);
    const std::string said = std::string(" is damaged (") + part + "): its installer would refuse to copy anything\n";
    // The intact case comes first and leaves its files in out, the same directory the later unpack
    // commands are given.
    for (const std::string& command : {std::string("inspect "), "unpack -y -d " + Quoted(root / "out") + " "}) {
      // part is a C string, so *part is its terminating zero, and false, for the intact case.
      EXPECT_EQ(Run(command + Quoted(root / "copy.exe")), *part ? 1 : 0) << command;
      std::string err = ReadFile(root / "err.txt");
      if (*part) EXPECT_NE(err.find(said), std::string::npos) << command << err;
      else EXPECT_EQ(err, "") << command;
    }
  }
}

// Ctrl+C stops the unpacking, not only the package it came in. strace
// delivers it as the first file unpacked gets its time. (The leak checker
// of a sanitizer build cannot run under strace; the other tests run it.)
TEST_F(InspectCommand, InterruptedUnpackGoesNoFurther) {
  if (Shell("command -v strace >/dev/null") != 0) GTEST_SKIP() << "strace is not installed";
  // Tying the signal to the first utimensat call, not to a delay, makes the stopping point the
  // same on each run. The cd makes gadget.exe and out relative to root, so the path of tarven
  // itself must be absolute.
  std::string interrupted = "cd " + Quoted(root) +
                            " && ASAN_OPTIONS=detect_leaks=0 strace -f -o /dev/null -e trace=utimensat -e inject=utimensat:signal=INT:when=1 " +
                            Quoted(Tarven) + " unpack gadget.exe -d out";
  // Exit code 1 shows that tarven ended by itself; death by the signal would give another code.
  EXPECT_EQ(Shell(interrupted + " >" + Quoted(root / "out.txt") + " 2>" + Quoted(root / "err.txt")), 1);
  EXPECT_NE(ReadFile(root / "err.txt").find("tarven unpack: User break\n"), std::string::npos) << ReadFile(root / "err.txt");
  // The read me was written before its time was set, so it stays whole. gadget.exe comes later in
  // the same package and must not have been started.
  EXPECT_EQ(ReadFile(root / "out" / "0-Gadget base" / "doc" / "read me.txt"), "read me\r\n");
  EXPECT_FALSE(fs::exists(root / "out" / "0-Gadget base" / "gadget.exe"));
  EXPECT_FALSE(fs::exists(root / "out" / "1-Gadget extras"));
}

// A file that cannot be read is told with the reason, by the command that
// meant to read it.
TEST_F(InspectCommand, AFileThatCannotBeReadIsToldWhy) {
  // These paths go into the arguments unquoted, which works because neither the scratch
  // directory's name nor these two names hold a space.
  const std::string missing = (root / "missing.exe").string(), directory = (root / "base").string();
  const std::pair<std::string, std::string> cases[] = {
      {"inspect " + missing, "tarven inspect: " + missing + ": cannot be read: No such file or directory\n"},
      {"unpack " + directory, "tarven unpack: " + directory + ": cannot be read: it is a directory\n"},
      {"ace l " + missing, "tarven ace: cannot read " + missing + ": No such file or directory\n"},
      {"ace t " + directory, "tarven ace: cannot read " + directory + ": it is a directory\n"},
  };
  for (const auto& [arguments, expected] : cases) {
    EXPECT_EQ(Run(arguments), 1) << arguments;
    // The whole of standard error is compared, so an additional line would fail the test too.
    EXPECT_EQ(ReadFile(root / "err.txt"), expected) << arguments;
  }
}

// -q leaves standard output empty, -v tells each package or member.
TEST_F(InspectCommand, QuietAndVerboseSayNothingOrEachPackageAndMember) {
  const std::string toml = Quoted(root / "gadget.toml");
  const std::pair<std::string, std::string> cases[] = {
      {"build -q " + toml, ""},
      {"build -v " + toml, "  0  Gadget base: 3 member(s), archive of "},
      {"unpack -q -y " + Quoted(installer) + " -d " + Quoted(root / "q"), ""},
      {"unpack -v -y " + Quoted(installer) + " -d " + Quoted(root / "v"), "  doc\\read me.txt\n"},
  };
  for (const auto& [arguments, expected] : cases) {
    ASSERT_EQ(Run(arguments), 0) << arguments << ReadFile(root / "err.txt");
    // An empty expectation needs a comparison of its own, since a search for an empty string
    // succeeds whatever was printed.
    if (expected.empty()) EXPECT_EQ(Output(), "") << arguments;
    else EXPECT_NE(Output().find(expected), std::string::npos) << arguments << "\n" << Output();
  }
  // Quiet must not mean idle: the files are there all the same.
  EXPECT_EQ(ReadFile(root / "q" / "0-Gadget base" / "doc" / "read me.txt"), "read me\r\n");
}

TEST_F(InspectCommand, UnpackGivesEveryPackageByteForByteInADirectoryOfItsOwn) {
  ASSERT_EQ(Run("unpack " + Quoted(installer) + " -d " + Quoted(root / "out")), 0) << ReadFile(root / "err.txt");
  // A package's directory is named by its number, a dash and its name.
  const std::pair<const char*, const char*> packages[] = {{"base", "0-Gadget base"}, {"extras", "1-Gadget extras"}};
  for (const auto& [source, unpacked] : packages)
    for (const auto& entry : fs::recursive_directory_iterator(root / source)) {
      fs::path copy = root / "out" / unpacked / fs::relative(entry.path(), root / source);
      if (entry.is_directory()) EXPECT_TRUE(fs::is_directory(copy)) << copy;
      else EXPECT_EQ(ReadFile(copy), ReadFile(entry.path())) << copy;
    }
  // The loop above proves that nothing is missing, the count that nothing was added: two package
  // directories, three entries from base and one from extras make six.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::recursive_directory_iterator(root / "out")) ++entries;
  EXPECT_EQ(entries, 2 + 3 + 1);
}

}  // namespace
