// tarven build on the sample product, installed unattended on an emulated
// system, and the description's faults, each refused without an output file.
#include <gtest/gtest.h>

#include <chrono>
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

  // The sample's PATH and LIBPATH entries extend the lines that are there.
  std::string config = ReadFile(system / "drives" / "c" / "CONFIG.SYS");
  EXPECT_NE(config.find("\r\nLIBPATH=.;C:\\OS2\\DLL;C:\\SAMPLE;\r\n"), std::string::npos) << config;
  EXPECT_NE(config.find("\r\nSET PATH=C:\\OS2;C:\\OS2\\SYSTEM;C:\\OS2\\INSTALL;C:\\;C:\\SAMPLE;\r\n"),
            std::string::npos)
      << config;
  EXPECT_EQ(config.find("PATH=C:\\SAMPLE;"), std::string::npos) << config;
  EXPECT_TRUE(fs::exists(destination / "sample.dll"));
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

#ifdef TARVEN_STUB_LOADS_X
// The stub loads the X libraries only for the graphical display: an
// installer run in the text display or by a script starts on a machine
// without them.
TEST_F(BuildTest, TheStubNeedsNoXLibraryToStart) {
  fs::path needed = root / "needed.txt";
  ASSERT_EQ(Shell("readelf -d " + Quoted(Stub) + " | grep NEEDED >" + Quoted(needed)), 0);
  std::string libraries = ReadFile(needed);
  EXPECT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
  for (const char* x : {"libX", "libfontconfig", "libfreetype", "libxcb"})
    EXPECT_EQ(libraries.find(x), std::string::npos) << libraries;
}
#endif
#endif

struct FaultCase {
  const char* what;
  std::string toml;
  std::string expected;        // key and reason, as the message gives them
  std::string without = "";    // a key of the defaults that the case leaves out
  bool outputIsToml = false;   // -o names the description itself
};

// The keys every description needs; a case that sets one of them or names
// it in `without` replaces or drops its line.
const std::vector<std::pair<std::string, std::string>> Defaults = {
    {"product", "product = \"Sample\"\n"},
    {"title", "title = \"Sample Installer\"\n"},
    {"destination", "destination = 'C:\\SAMPLE'\n"},
};

// Behind each case's own lines, so that their top-level keys stay top-level.
const char* Base = "[[package]]\nname = \"Sample 1.0\"\nsource = \"files\"\n";

std::string Description(const FaultCase& c) {
  std::string text;
  std::string topLevel = "\n" + c.toml.substr(0, c.toml.find('['));
  for (const auto& [key, line] : Defaults) {
    bool set = topLevel.find("\n" + key + " =") != std::string::npos;
    if (!set && c.without != key) text += line;
  }
  return text + c.toml + Base;
}

std::vector<FaultCase> FaultCases() {
  std::string twentyOne;
  for (int k = 0; k < 21; ++k) twentyOne += "[[package]]\nname = \"P" + std::to_string(k) + "\"\nsource = \"files\"\n";
  auto package = [](const std::string& source) {
    return "[[package]]\nname = \"Docs\"\nsource = \"" + source + "\"\n";
  };
  return {
      {"dash in a text", "product = \"Sample-Pro\"\n", "product: holds '-' or ';'"},
      {"semicolon in a text", "title = \"Setup; Sample\"\n", "title: holds '-' or ';'"},
      {"comma in an object field", "[[folder]]\ntitle = \"Sample, the folder\"\n", "folder[0].title: holds ','"},
      {"comma in a SET value", "[[config.set]]\nname = \"A\"\nvalue = \"x,y\"\n", "config.set[0].value: holds ','"},
      {"mode other than 1 or 2", "[[config.set]]\nname = \"A\"\nvalue = \"x\"\nmode = 3\n",
       "config.set[0].mode: must lie between 1 and 2"},
      {"SET entry without a name", "[[config.set]]\nvalue = \"x\"\n", "config.set[0].name: is missing"},
      {"token inside a path value", "[[config.path]]\nname = \"LIBPATH\"\nvalue = \"%INSTALLPATH%\\\\DLL\"\n",
       "config.path[0].value: holds %INSTALLPATH% among other text; only a whole value"},
      {"LIBPATH as a SET variable", "[[config.path]]\nname = \"SET LIBPATH\"\nvalue = \"C:\\\\X\"\n",
       "config.path[0].name: LIBPATH is a statement of its own"},
      {"SET run together with PATH", "[[config.path]]\nname = \"SETPATH\"\nvalue = \"C:\\\\X\"\n",
       "config.path[0].name: \"SETPATH\" runs SET and the variable together; write name = \"PATH\""},
      {"path list name with a space", "[[config.path]]\nname = \"MY PATH\"\nvalue = \"C:\\\\X\"\n",
       "config.path[0].name: \"MY PATH\" is not the name of a path list"},
      {"no product", "", "product: is missing; it names the install log's section", "product"},
      {"empty product", "product = \"\"\n", "product: must not be empty"},
      {"no title", "", "title: is missing; it is the caption", "title"},
      {"no destination", "", "destination: is missing; it is the directory offered", "destination"},
      {"Unix destination", "destination = '/opt/gadget'\n",
       "destination: '/opt/gadget' does not begin with a drive such as C:\\; write an OS/2 path"},
      {"destination without a drive", "destination = 'GADGET'\n", "destination: 'GADGET' does not begin with a drive"},
      {"destination with '/'", "destination = 'C:\\OPT/GADGET'\n", "destination: 'C:\\OPT/GADGET' holds '/'"},
      {"destination of a drive without its root", "destination = 'C:GADGET'\n",
       "destination: 'C:GADGET' does not begin with a drive"},
      {"destination with a character OS/2 forbids", "destination = 'C:\\A<B'\n",
       "destination: 'C:\\A<B' cannot be installed into: OS/2 names cannot hold the characters"},
      {"destination with a wildcard", "destination = 'C:\\APPS\\*'\n",
       "destination: 'C:\\APPS\\*' cannot be installed into: OS/2 names cannot hold"},
      {"destination with no room below it", "destination = 'C:\\" + std::string(260, 'D') + "'\n",
       "cannot be installed into: it is too long"},
      {"destination of 400 bytes", "destination = 'C:\\" + std::string(397, 'D') + "'\n",
       "destination: is 400 bytes"},
      {"splash size not a number", "[splash]\nwidth = \"wide\"\n", "splash.width: must be a whole number"},
      {"unknown key", "titel = \"Sample\"\n", "titel: unknown key"},
      {"package without a source", "[[package]]\nname = \"Docs\"\n", "package[0].source: is missing"},
      {"source that is no directory", package("nowhere"), "package[0].source: \""},
      {"package without a file", package("empty"), "package[0].source: holds no file"},
      {"names differing only in case", package("clash"),
       "package[0].source: \"A.TXT\" and \"a.txt\" differ only in letter case"},
      {"path beyond 259 characters", "destination = 'C:\\" + std::string(200, 'D') + "'\n" + package("long"),
       "package[0].source: \"" + std::string(56, 'n') + "\" would be installed as a path of 260 characters"},
      {"CONFIG.SYS into a drive's root", "destination = 'C:\\'\n" + package("system"),
       "package[0].source: \"CONFIG.SYS\" would replace the system's own CONFIG.SYS when installed into C:\\"},
      {"the install log into a drive's root", "destination = 'D:\\'\n" + package("log"),
       "\"OS2\\INSTALL\\tarvix.log\" would replace the system's own"},
      {"a device name with an extension", package("device"), "\"doc\\PRN.TXT\" cannot be installed: PRN.TXT names a device"},
      {"a device name as a directory", package("devicedir"), "\"COM1\" cannot be installed: COM1 names a device"},
      {"a name ending in a dot", package("dotted"), "cannot be installed: \"name.\" ends with a dot or a blank"},
      {"a name ending in a blank", package("blank"), "cannot be installed: \"name \" ends with a dot or a blank"},
      {"more than 20 packages", twentyOne, "package: 22 packages; an installer holds at most 20"},
      {"a tree deeper than OS/2 paths reach", package("deep"),
       "package[0].source: \"" + std::string(255, 'a') + "\" would be installed as a path of 265 characters"},
      {"TOML syntax", "product = \n", "INSTALLER.toml:3:"},
      {"output over the description", "", "-o: names the description itself", "", true},
      {"splash picture and size", "[splash]\nimage = \"logo.png\"\nwidth = 10\n",
       "splash: gives an image and a size; the size is the image's"},
      {"splash picture that is no file", "[splash]\nimage = \"none.png\"\n", "splash.image: \""},
      {"icon that is no picture", "icon = \"notes.txt\"\n",
       "notes.txt\" is not a PNG or BMP image; give a PNG or BMP picture"},
  };
}

TEST_F(BuildTest, FaultsOfTheDescriptionAreNamedAndLeaveNoOutput) {
  WriteFile(root / "files" / "a.txt", "a");
  fs::path deep = root / "deep" / std::string(255, 'a') / std::string(255, 'b');
  fs::create_directories(deep);
  WriteFile(deep / "c", "c");
  fs::create_directories(root / "empty" / "only-a-directory");
  WriteFile(root / "clash" / "a.txt", "a");
  WriteFile(root / "clash" / "A.TXT", "A");
  // C:\ + 200 + \ + 56 = 260 characters, one more than OS/2 creates.
  WriteFile(root / "long" / std::string(56, 'n'), "n");
  WriteFile(root / "notes.txt", "notes");
  WriteFile(root / "system" / "CONFIG.SYS", "DEVICE=X\r\n");
  WriteFile(root / "log" / "OS2" / "INSTALL" / "tarvix.log", "");
  WriteFile(root / "device" / "doc" / "PRN.TXT", "p");
  WriteFile(root / "devicedir" / "COM1" / "a.txt", "a");
  WriteFile(root / "dotted" / "name.", "d");
  WriteFile(root / "blank" / "name ", "b");
  for (const auto& c : FaultCases()) {
    SCOPED_TRACE(c.what);
    fs::path toml = root / "INSTALLER.toml";
    std::string description = Description(c);
    WriteFile(toml, description);
    MakeInstallerOptions options;
    options.stub = Stub;
    options.output = c.outputIsToml ? toml : root / "out.exe";
    try {
      MakeInstaller(toml, options);
      ADD_FAILURE() << "built";
    } catch (const ProjectError& e) {
      std::string message = e.what();
      EXPECT_EQ(message.rfind(toml.string(), 0), 0u) << message;
      EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
    EXPECT_EQ(ReadFile(toml), description);
    EXPECT_FALSE(fs::exists(root / "out.exe"));
    EXPECT_FALSE(fs::exists(options.output.string() + ".partial"));
  }
}

// Only LIBPATH is a path-list statement of its own; the others are SET
// variables, however the description spells them.
TEST_F(BuildTest, PathListNamesBecomeTheStatementsConfigSysReads) {
  WriteFile(root / "files" / "a.txt", "a");
  const std::pair<const char*, const char*> cases[] = {
      {"PATH", "SET PATH"},     {" help ", "SET help"},     {"SET DPATH", "SET DPATH"},
      {"set  bookshelf", "SET bookshelf"}, {"LIBPATH", "LIBPATH"}, {"LibPath", "LibPath"},
  };
  for (const auto& [name, field] : cases) {
    SCOPED_TRACE(name);
    WriteFile(root / "INSTALLER.toml", Description({"", std::string("[[config.path]]\nname = \"") + name +
                                                            "\"\nvalue = \"%INSTALLPATH%\"\n", ""}));
    EXPECT_EQ(ReadInstallerProject(root / "INSTALLER.toml").fields.configPath, std::string(field) + ",%INSTALLPATH%");
  }
}

// A program or shadow whose file no package holds still makes a working
// installer: the build warns and goes on.
TEST_F(BuildTest, ObjectsWhoseFilesNoPackageInstallsAreWarnedAbout) {
  WriteFile(root / "files" / "bin" / "Gadget.exe", "g");
  WriteFile(root / "INSTALLER.toml",
            std::string("product = \"G\"\ntitle = \"G\"\ndestination = 'C:\\G'\n") +
                "[[folder]]\ntitle = \"Gadgets\"\n"
                "[[program]]\ntitle = \"Gadget\"\nfile = 'BIN\\GADGET.EXE'\nicon = 'bin\\gadget.exe'\n"
                "[[program]]\ntitle = \"Gone\"\nfile = 'gone.exe'\nicon = 'gone.ico'\n"
                "[[shadow]]\ntitle = \"Read me\"\ntarget = 'readme.txt'\n" + Base);
  MakeInstallerOptions options;
  options.stub = Stub;
  options.output = root / "out.exe";
  MakeInstallerReport report = MakeInstaller(root / "INSTALLER.toml", options);
  EXPECT_TRUE(fs::exists(options.output));
  ASSERT_EQ(report.warnings.size(), 3u);
  EXPECT_NE(report.warnings[0].find("program[1].file: \"gone.exe\" is in no package"), std::string::npos);
  EXPECT_NE(report.warnings[1].find("program[1].icon: \"gone.ico\" is in no package"), std::string::npos);
  EXPECT_NE(report.warnings[2].find("shadow[0].target: \"readme.txt\" is in no package"), std::string::npos);
}

// Identical input gives identical bytes; with SOURCE_DATE_EPOCH, also
// after the files were touched later than it.
TEST_F(BuildTest, BuildsAreReproducible) {
  WriteFile(root / "files" / "a.txt", "a");
  WriteFile(root / "INSTALLER.toml", Description({"", "", ""}));
  auto touch = [&](int daysAgo) {
    auto when = fs::file_time_type::clock::now() - std::chrono::hours(24 * daysAgo);
    for (const char* path : {"files", "files/a.txt"}) fs::last_write_time(root / path, when);
  };
  // 2001-09-09, before every time the files get here.
  const std::string epoch = "SOURCE_DATE_EPOCH=1000000000 ";
  struct Case {
    const char* what;
    std::string environment;
    bool touched;  // the files get a new time between the two builds
    bool same;
  };
  const Case cases[] = {
      {"the same files", "", false, true},
      {"touched, with SOURCE_DATE_EPOCH", epoch, true, true},
      {"touched, without SOURCE_DATE_EPOCH", "", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string build = "env -u SOURCE_DATE_EPOCH " + c.environment + Quoted(Tarven) + " build " +
                        Quoted(root / "INSTALLER.toml") + " -o ";
    touch(30);
    ASSERT_EQ(Shell(build + Quoted(root / "first.exe") + " >/dev/null"), 0);
    if (c.touched) touch(3);
    ASSERT_EQ(Shell(build + Quoted(root / "second.exe") + " >/dev/null"), 0);
    EXPECT_EQ(ReadFile(root / "first.exe") == ReadFile(root / "second.exe"), c.same);
  }
}

TEST_F(BuildTest, CommandReportsAFaultAndRefusesAMarkedStub) {
  WriteFile(root / "files" / "a.txt", "a");
  const std::string named = "product = \"S\"\ntitle = \"S\"\ndestination = 'C:\\S'\n";
  WriteFile(root / "INSTALLER.toml", named + "version = \"1.0-beta\"\n" + Base);
  fs::path output = root / "out.exe";
  std::string build = Quoted(Tarven) + " build " + Quoted(root / "INSTALLER.toml") + " -o " + Quoted(output);
  EXPECT_EQ(Shell(build + " 2>" + Quoted(root / "err.txt")), 1);
  EXPECT_NE(ReadFile(root / "err.txt").find("version: holds '-' or ';'"), std::string::npos);
  EXPECT_FALSE(fs::exists(output));

  WriteFile(root / "INSTALLER.toml", named + Base);
  WriteFile(root / "marked-stub", "MZ...TARVEN-HEADER...");
  EXPECT_EQ(Shell(build + " --stub " + Quoted(root / "marked-stub") + " 2>" + Quoted(root / "err.txt")), 1);
  EXPECT_NE(ReadFile(root / "err.txt").find("already holds the settings marker"), std::string::npos);
  EXPECT_FALSE(fs::exists(output));
}

}  // namespace

// Below a directory of its own, a CONFIG.SYS is an ordinary file.
TEST_F(BuildTest, SystemFileNamesBelowADirectoryAreOrdinaryFiles) {
  WriteFile(root / "files" / "CONFIG.SYS", "mine");
  WriteFile(root / "files" / "OS2" / "INSTALL" / "TARVIX.LOG", "mine");
  WriteFile(root / "INSTALLER.toml", Description({"", "destination = 'C:\\APP'\n", ""}));
  MakeInstallerOptions options;
  options.stub = Stub;
  options.output = root / "out.exe";
  EXPECT_NO_THROW(MakeInstaller(root / "INSTALLER.toml", options));
  EXPECT_TRUE(fs::exists(root / "out.exe"));
}
