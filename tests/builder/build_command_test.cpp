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

// Builds installers inside a scratch directory and checks the files, messages and exit codes that
// come out. Some tests run the tarven program through the shell; others call MakeInstaller or
// ReadInstallerProject in the test's own process, where a fault arrives as a ProjectError. The
// usual course is to write the source files below root, then INSTALLER.toml, then to build and
// look at what is on disk. The fault table feeds Description, which completes a few lines of TOML
// to a whole description. Line and column numbers in expected messages depend on the exact order
// in which that text is put together.
const fs::path Tarven = TarvenProgram;
// Calls of MakeInstaller in this process name this stub in their options. The shell commands leave
// the choice to the program, except where a test gives --stub itself.
const fs::path Stub = fs::path(TARVEN_BIN_DIR) / "tarven-stub";
const fs::path Sample = fs::path(EXAMPLES_DIR) / "sample";

using BuildTest = ScratchTest;

// Goes the whole way a user goes: build, prepare a system, run the installer, compare the result.
// The order matters, as the installer needs the system's drives and the CONFIG.SYS that it is to
// extend.
TEST_F(BuildTest, SampleInstallsEveryFileByteForByte) {
  fs::path installer = root / "install.exe";
  fs::path system = root / "system";
  ASSERT_EQ(Shell(Quoted(Tarven) + " build " + Quoted(Sample / "INSTALLER.toml") + " -o " + Quoted(installer) +
                " >/dev/null"),
            0);
  // The installer is started directly by its path further down, so the build itself has to set the
  // execute permission.
  EXPECT_NE(fs::status(installer).permissions() & fs::perms::owner_exec, fs::perms::none);
  ASSERT_EQ(Shell(Quoted(Tarven) + " system init " + Quoted(system) + " >/dev/null"), 0);
  // Both packages, the first drive, the default destination; Yes to the
  // desktop objects and to CONFIG.SYS.
  WriteFile(root / "script.txt",
            "press 256 260\nselect 305 306 0 1\npress 305 313\ncursor 311 312 0\npress 311 313\n"
            "press 300 304\npress 256 260\nanswer yes\nanswer yes\npress 256 260\n");
  // The wizard takes its input from the script alone. If the script no longer fits the pages and
  // the wizard waits, timeout ends it after 120 seconds with a status other than 0, so the test
  // fails instead of hanging.
  ASSERT_EQ(Shell("env TARVEN_SYSTEM=" + Quoted(system) + " TARVEN_DISPLAY=script:" + Quoted(root / "script.txt") +
                " timeout 120 " + Quoted(installer) + " </dev/null >/dev/null 2>&1"),
            0);

  // Drive C: of the emulated system is the host directory drives/c, so C:\SAMPLE can be read with
  // ordinary file calls.
  fs::path destination = system / "drives" / "c" / "SAMPLE";
  int files = 0;
  // Both packages go into the same destination, so the package directory's own name drops out:
  // files/X and extras/X would both be looked for at SAMPLE/X.
  for (const char* package : {"files", "extras"})
    for (const auto& entry : fs::recursive_directory_iterator(Sample / package)) {
      // Taken relative to the package, not to the sample, which gives the path below the
      // destination.
      fs::path installed = destination / fs::relative(entry.path(), Sample / package);
      if (entry.is_directory()) {
        EXPECT_TRUE(fs::is_directory(installed)) << installed;
        continue;
      }
      EXPECT_EQ(ReadFile(installed), ReadFile(entry.path())) << installed;
      ++files;
    }
  // Keeps the loop from passing on nothing: with empty package directories it would compare no
  // file at all. The number is a lower bound, so files may be added to the sample without a change
  // here.
  EXPECT_GE(files, 7);

  // The sample's PATH and LIBPATH entries extend the lines that are there.
  std::string config = ReadFile(system / "drives" / "c" / "CONFIG.SYS");
  // The line ends on both sides pin the whole statement: the old value stays in front, the
  // destination is added behind it, and nothing follows on the line.
  EXPECT_NE(config.find("\r\nLIBPATH=.;C:\\OS2\\DLL;C:\\SAMPLE;\r\n"), std::string::npos) << config;
  EXPECT_NE(config.find("\r\nSET PATH=C:\\OS2;C:\\OS2\\SYSTEM;C:\\OS2\\INSTALL;C:\\;C:\\SAMPLE;\r\n"),
            std::string::npos)
      << config;
  // This text is the tail of both "LIBPATH=C:\SAMPLE;" and "SET PATH=C:\SAMPLE;", so one search
  // rules out a second statement of either kind that holds only the destination and would hide the
  // system's own list.
  EXPECT_EQ(config.find("PATH=C:\\SAMPLE;"), std::string::npos) << config;
  // LIBPATH names the destination itself, so the library has to lie directly in it and not in a
  // directory below.
  EXPECT_TRUE(fs::exists(destination / "sample.dll"));
}

#ifdef TARVEN_SMALL_STUB
// Installers carry the stub: it must be stripped, with its debug
// information in a file beside it, and the sample stay below 1,200,000 bytes
// (the stub with its debug information is over ten times that).
TEST_F(BuildTest, SampleInstallerCarriesTheStrippedStub) {
  fs::path installer = root / "install.exe";
  ASSERT_EQ(Shell(Quoted(Tarven) + " build " + Quoted(Sample / "INSTALLER.toml") + " -o " + Quoted(installer) +
                " >/dev/null"),
            0);
  EXPECT_LE(fs::file_size(installer), 1200000u);
  // An ELF file keeps the names of its sections as plain text, so a search through the raw bytes
  // tells which sections it has, without a parser.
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
  // The status of a pipeline is that of its last command, here grep, which gives 0 only when at
  // least one NEEDED line was found. A readelf that fails prints none and so fails the test too.
  ASSERT_EQ(Shell("readelf -d " + Quoted(Stub) + " | grep NEEDED >" + Quoted(needed)), 0);
  std::string libraries = ReadFile(needed);
  // Shows that the list was really read; the searches below expect to find nothing and would pass
  // on an empty text.
  EXPECT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
  // The search heeds letter case and matches beginnings: "libX" covers names such as libX11 and
  // libXext but not libxcb, which is therefore listed apart.
  for (const char* x : {"libX", "libfontconfig", "libfreetype", "libxcb"})
    EXPECT_EQ(libraries.find(x), std::string::npos) << libraries;
}
#endif
#endif

// One faulty description and the exact message it must bring. The last two members have defaults,
// so most cases give three values. Other tests fill in only toml and leave the first and third
// empty, because Description reads just toml and without.
struct FaultCase {
  const char* what;
  // Stands between the default lines and Base. It must be empty or end with a line end, or the
  // [[package]] of Base would run into its last line; top-level keys go before its first table.
  std::string toml;
  std::string expected;        // the message behind the file's name: ":LINE:COLUMN: KEY: WHY", the
                               // scratch directory written ROOT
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
  // Only the part before the first '[' counts, so that the title of a [[folder]] does not pass for
  // the installer's title. Without a '[' find gives npos, and substr takes the whole text. The
  // line end put in front lets a key on the very first line match like the others.
  std::string topLevel = "\n" + c.toml.substr(0, c.toml.find('['));
  for (const auto& [key, line] : Defaults) {
    // The line end before and the " =" behind make this a match of the whole key, so destinaton
    // does not displace the default destination. It also means that a case has to write one blank
    // before the '='.
    bool set = topLevel.find("\n" + key + " =") != std::string::npos;
    if (!set && c.without != key) text += line;
  }
  return text + c.toml + Base;
}

// Lines and columns in the expected messages count from 1, in the text that Description makes. A
// new default or another line in front of a case's text would shift nearly all of them.
std::vector<FaultCase> FaultCases() {
  std::string twentyOne;
  // Three lines a package behind three default lines: package number 21, the first beyond the
  // limit, begins at 3 + 20 * 3 + 1 = 64, the line the message names. The package in Base raises
  // the count to 22.
  for (int k = 0; k < 21; ++k) twentyOne += "[[package]]\nname = \"P" + std::to_string(k) + "\"\nsource = \"files\"\n";
  auto package = [](const std::string& source) {
    return "[[package]]\nname = \"Docs\"\nsource = \"" + source + "\"\n";
  };
  // Some lengths are worked out: "C:\" and 397 letters make the 400 bytes that are one too many
  // for the field, while "C:\" and 260 letters fit the field but exceed the 257 for a path. In the
  // deep tree, "C:\SAMPLE\" is 10 characters and the first directory 255, so 265 is reported for
  // that directory, not for the file at the bottom.
  return {
      {"dash in a text", "product = \"Sample-Pro\"\n",
       ":3:11: product: holds '-' or ';', which end a field of the settings record"},
      {"semicolon in a text", "title = \"Setup; Sample\"\n",
       ":3:9: title: holds '-' or ';', which end a field of the settings record"},
      {"comma in an object field", "[[folder]]\ntitle = \"Sample, the folder\"\n",
       ":5:9: folder[0].title: holds ',', which separates the values of an entry"},
      {"comma in a SET value", "[[config.set]]\nname = \"A\"\nvalue = \"x,y\"\n",
       ":6:9: config.set[0].value: holds ',', which separates the values of an entry"},
      {"mode other than 1 or 2", "[[config.set]]\nname = \"A\"\nvalue = \"x\"\nmode = 3\n",
       ":7:8: config.set[0].mode: must lie between 1 and 2"},
      {"SET entry without a name", "[[config.set]]\nvalue = \"x\"\n", ":4:1: config.set[0].name: is missing"},
      {"token inside a path value", "[[config.path]]\nname = \"LIBPATH\"\nvalue = \"%INSTALLPATH%\\\\DLL\"\n",
       ":6:9: config.path[0].value: holds %INSTALLPATH% among other text; only a whole value of %INSTALLPATH% is "
       "replaced by the destination, so give value = \"%INSTALLPATH%\" and install the files the entry is for in "
       "the destination itself"},
      {"LIBPATH as a SET variable", "[[config.path]]\nname = \"SET LIBPATH\"\nvalue = \"C:\\\\X\"\n",
       ":5:8: config.path[0].name: LIBPATH is a statement of its own, not a SET variable; write name = \"LIBPATH\""},
      {"SET run together with PATH", "[[config.path]]\nname = \"SETPATH\"\nvalue = \"C:\\\\X\"\n",
       ":5:8: config.path[0].name: \"SETPATH\" runs SET and the variable together; write name = \"PATH\""},
      {"path list name with a space", "[[config.path]]\nname = \"MY PATH\"\nvalue = \"C:\\\\X\"\n",
       ":5:8: config.path[0].name: \"MY PATH\" is not the name of a path list; write the name as CONFIG.SYS knows "
       "it, such as PATH, DPATH, HELP, BOOKSHELF or LIBPATH"},
      {"no product", "",
       ":1:1: product: is missing; it names the install log's section, for example product = \"Gadget\"", "product"},
      {"empty product", "product = \"\"\n",
       ":3:11: product: must not be empty; it names the install log's section, for example product = \"Gadget\""},
      {"no title", "",
       ":1:1: title: is missing; it is the caption of the wizard, for example title = \"Gadget Installer\"", "title"},
      {"no destination", "",
       ":1:1: destination: is missing; it is the directory offered, for example destination = 'C:\\GADGET'",
       "destination"},
      {"Unix destination", "destination = '/opt/gadget'\n",
       ":3:15: destination: '/opt/gadget' does not begin with a drive such as C:\\; write an OS/2 path such as "
       "destination = 'C:\\GADGET'"},
      {"destination without a drive", "destination = 'GADGET'\n",
       ":3:15: destination: 'GADGET' does not begin with a drive such as C:\\; write an OS/2 path such as "
       "destination = 'C:\\GADGET'"},
      {"destination with '/'", "destination = 'C:\\OPT/GADGET'\n",
       ":3:15: destination: 'C:\\OPT/GADGET' holds '/'; OS/2 paths separate directories with '\\', write an OS/2 "
       "path such as destination = 'C:\\GADGET'"},
      {"destination of a drive without its root", "destination = 'C:GADGET'\n",
       ":3:15: destination: 'C:GADGET' does not begin with a drive such as C:\\; write an OS/2 path such as "
       "destination = 'C:\\GADGET'"},
      {"destination with a character OS/2 forbids", "destination = 'C:\\A<B'\n",
       ":3:15: destination: 'C:\\A<B' cannot be installed into: OS/2 names cannot hold the characters < > | \" * ?"},
      {"destination with a wildcard", "destination = 'C:\\APPS\\*'\n",
       ":3:15: destination: 'C:\\APPS\\*' cannot be installed into: OS/2 names cannot hold the characters < > | \" * ?"},
      {"destination below a device's name", "destination = 'C:\\COM1\\GADGET'\n",
       ":3:15: destination: 'C:\\COM1\\GADGET' cannot be installed into: a directory in it would bear the name of an "
       "OS/2 device (CON, NUL, PRN, AUX, CLOCK$, KBD$, SCREEN$, COM1 to COM9, LPT1 to LPT9)"},
      {"destination with no room below it", "destination = 'C:\\" + std::string(260, 'D') + "'\n",
       ":3:15: destination: 'C:\\" + std::string(260, 'D') + "' cannot be installed into: it is too long; at most 257 "
       "characters leave room for the files below it"},
      {"destination of 400 bytes", "destination = 'C:\\" + std::string(397, 'D') + "'\n",
       ":3:15: destination: is 400 bytes long; at most 399 fit"},
      {"splash size not a number", "[splash]\nwidth = \"wide\"\n", ":5:9: splash.width: must be a whole number"},
      {"unknown key", "titel = \"Sample\"\n", ":4:1: titel: unknown key; did you mean \"title\"?"},
      {"package without a source", "[[package]]\nname = \"Docs\"\n", ":4:1: package[0].source: is missing"},
      {"source that is no directory", package("nowhere"),
       ":6:10: package[0].source: \"ROOT/nowhere\" is not a directory"},
      {"package without a file", package("empty"),
       ":6:10: package[0].source: holds no file; put the package's files in it or remove the package"},
      {"names differing only in case", package("clash"),
       ":6:10: package[0].source: \"A.TXT\" and \"a.txt\" differ only in letter case, which OS/2 does not tell "
       "apart; rename or remove one of them"},
      {"path beyond 259 characters", "destination = 'C:\\" + std::string(200, 'D') + "'\n" + package("long"),
       ":6:10: package[0].source: \"" + std::string(56, 'n') + "\" would be installed as a path of 260 characters; "
       "OS/2 paths hold at most 259: shorten the destination or the name"},
      {"CONFIG.SYS into a drive's root", "destination = 'C:\\'\n" + package("system"),
       ":6:10: package[0].source: \"CONFIG.SYS\" would replace the system's own CONFIG.SYS when installed into C:\\; "
       "give another destination or leave the file out"},
      {"the install log into a drive's root", "destination = 'D:\\'\n" + package("log"),
       ":6:10: package[0].source: \"OS2\\INSTALL\\tarvix.log\" would replace the system's own OS2\\INSTALL\\tarvix.log "
       "when installed into D:\\; give another destination or leave the file out"},
      {"a device name with an extension", package("device"),
       ":6:10: package[0].source: \"doc\\PRN.TXT\" cannot be installed: PRN.TXT names a device; rename it"},
      {"a device name as a directory", package("devicedir"),
       ":6:10: package[0].source: \"COM1\" cannot be installed: COM1 names a device; rename it"},
      {"a name ending in a dot", package("dotted"),
       ":6:10: package[0].source: \"name.\" cannot be installed: \"name.\" ends with a dot or a blank, which OS/2 cuts "
       "off; rename it"},
      {"a name ending in a blank", package("blank"),
       ":6:10: package[0].source: \"name \" cannot be installed: \"name \" ends with a dot or a blank, which OS/2 cuts "
       "off; rename it"},
      {"more than 20 packages", twentyOne, ":64:1: package: 22 packages; an installer holds at most 20"},
      {"a tree deeper than OS/2 paths reach", package("deep"),
       ":6:10: package[0].source: \"" + std::string(255, 'a') + "\" would be installed as a path of 265 "
       "characters; OS/2 paths hold at most 259: shorten the destination or the name"},
      {"TOML syntax", "product = \n", ":3:11: Error while parsing key-value pair: expected value, saw '\\n'"},
      {"output over the description", "",
       ": -o: names the description itself, which the installer would overwrite; give another file, such as -o "
       "INSTALLER.exe", "", true},
      {"splash picture and size", "[splash]\nimage = \"logo.png\"\nwidth = 10\n",
       ":4:1: splash: gives an image and a size; the size is the image's, so leave width and height out"},
      {"splash picture that is no file", "[splash]\nimage = \"none.png\"\n",
       ":5:9: splash.image: \"ROOT/none.png\" is not a file"},
      {"icon that is no picture", "icon = \"notes.txt\"\n",
       ":4:8: icon: \"ROOT/notes.txt\" is not a PNG or BMP image; give a PNG or BMP picture"},
      {"misspelled key", "destinaton = 'C:\\X'\n", ":4:1: destinaton: unknown key; did you mean \"destination\"?"},
      {"misspelled key of a package", "[[package]]\nname = \"Docs\"\nsorce = \"files\"\n",
       ":6:1: package[0].sorce: unknown key; did you mean \"source\"?"},
      {"selected that is no flag", package("files") + "selected = \"yes\"\n",
       ":7:12: package[0].selected: must be true or false"},
      {"required that is no flag", package("files") + "required = 1\n",
       ":7:12: package[0].required: must be true or false"},
      {"key near none known", "colour = \"red\"\n",
       ":4:1: colour: unknown key; the keys here are codepage, config, destination, folder, icon, package, product, program, "
       "shadow, splash, title, version"},
      {"version that is no text", "version = 1\n", ":4:11: version: must be a text"},
      {"control byte in a table header", "[pack\x01" "age]\n",
       ":4:6: control character U+0001; a description holds none but tab and line ends"},
      {"digits before a character beyond ASCII", "[splash]\nwidth = 12\xc3\xa9\n",
       ":5:11: character U+00E9 outside a text or a comment; put it in quotes"},
      {"true before a character beyond ASCII", "[splash]\nwidth = true\xc3\xa9\n",
       ":5:13: character U+00E9 outside a text or a comment; put it in quotes"},
      // The quote stands inside the date, where it opens no text.
      {"quote inside another value", "[splash]\nwidth = 1979-'\xc3\xa9'\n",
       ":5:15: character U+00E9 outside a text or a comment; put it in quotes"},
      {"byte that begins no UTF-8 character", "title = \"Caf\xff\"\n",
       ":3:13: byte 0xFF does not begin a UTF-8 character; save the description as UTF-8"},
      {"UTF-8 character cut short", "title = \"Caf\xc3\"\n",
       ":3:13: byte 0xC3 begins a UTF-8 character that is cut short; save the description as UTF-8"},
      {"overlong UTF-8", "title = \"\xc0\xaf\"\n",
       ":3:10: byte 0xC0 does not begin a UTF-8 character; save the description as UTF-8"},
      {"surrogate in UTF-8", "title = \"\xed\xa0\x80\"\n",
       ":3:10: the bytes at 0xED are no UTF-8 character; save the description as UTF-8"},
      {"DEL in a comment", "# old\x7f\n",
       ":4:6: control character U+007F; a description holds none but tab and line ends"},
      {"two packages of one name", "[[package]]\nname = \"Sample 1.0\"\nsource = \"files\"\n",
       ":8:8: package[1].name: \"Sample 1.0\" is also the name of package[0]; give each package a name of its own"},
      {"backslash before a character beyond ASCII", "title = \"\"\"\\\xc3\xa9\"\"\"\n",
       ":3:12: '\\' before a character beyond ASCII is no escape; write \\\\ for a backslash"},
      {"line-ending backslash before a character beyond ASCII", "title = \"\"\"a\\\n  \xc3\xa9\"\"\"\n",
       ":3:13: the blanks or line end behind this '\\' are followed by a character beyond ASCII, which the TOML "
       "reader cannot take there; begin the next line with another character"},
      {"comma in a table's header", "[,]\n", ":4:2: ',' cannot begin the name of a table; write [NAME]"},
      {"brace where an array expects a value", "[splash]\nwidth = [1, }]\n",
       ":5:13: Error while parsing value: could not determine value type"},
      {"text that does not end", "title = \"Sample\n",
       ":3:9: the text is not closed on its line; end it with \" (or write \"\"\" around a text of several lines)"},
      {"literal text that does not end", "title = 'Sample\r\n",
       ":3:9: the text is not closed on its line; end it with ' (or write ''' around a text of several lines)"},
  };
}

// The source trees are made once, before the loop, and the cases pick one by its name. A tree
// renamed here has to be renamed in FaultCases too, or its case would report a directory that does
// not exist.
TEST_F(BuildTest, FaultsOfTheDescriptionAreNamedAndLeaveNoOutput) {
  WriteFile(root / "files" / "a.txt", "a");
  // Two names of 255 characters, the longest that common Linux file systems take, make a tree the
  // host can hold and an OS/2 path cannot.
  fs::path deep = root / "deep" / std::string(255, 'a') / std::string(255, 'b');
  fs::create_directories(deep);
  WriteFile(deep / "c", "c");
  // A package that holds a directory but no file still counts as empty.
  fs::create_directories(root / "empty" / "only-a-directory");
  WriteFile(root / "clash" / "a.txt", "a");
  // A second file beside a.txt only where the host tells letter case apart; elsewhere it would
  // overwrite the first, and the clash case would have nothing to find.
  WriteFile(root / "clash" / "A.TXT", "A");
  // C:\ + 200 + \ + 56 = 260 characters, one more than OS/2 creates.
  WriteFile(root / "long" / std::string(56, 'n'), "n");
  WriteFile(root / "notes.txt", "notes");
  WriteFile(root / "system" / "CONFIG.SYS", "DEVICE=X\r\n");
  // The content is of no account, as the refusal goes by the path at which the file would be
  // installed.
  WriteFile(root / "log" / "OS2" / "INSTALL" / "tarvix.log", "");
  WriteFile(root / "device" / "doc" / "PRN.TXT", "p");
  // The file inside has an ordinary name, so the fault can come only from the directory above it.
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
    // In the one case with outputIsToml the description is also the output, and a build that wrote
    // before checking would destroy it.
    options.output = c.outputIsToml ? toml : root / "out.exe";
    try {
      MakeInstaller(toml, options);
      // Reached only when nothing was thrown. The failure does not end the test, so the remaining
      // checks and cases still run.
      ADD_FAILURE() << "built";
    } catch (const ProjectError& e) {
      std::string message = e.what();
      // The scratch directory is different on other machines and runs, so it is replaced wherever
      // it occurs: in front, as part of the file's name, and again inside messages such as the one
      // about "ROOT/nowhere". Each turn removes one occurrence, and the loop ends when find meets
      // no more.
      for (size_t at; (at = message.find(root.string())) != std::string::npos;)
        message.replace(at, root.string().size(), "ROOT");
      EXPECT_EQ(message, "ROOT/INSTALLER.toml" + c.expected);
    }
    // Matters most where the output names the description: it has to come through byte for byte.
    EXPECT_EQ(ReadFile(toml), description);
    EXPECT_FALSE(fs::exists(root / "out.exe"));
    // The output is written under this name first and renamed at the end, so a refused build must
    // not leave it behind either.
    EXPECT_FALSE(fs::exists(options.output.string() + ".partial"));
  }
}

// Characters beyond ASCII are welcome inside texts and comments, in every
// form of TOML text; only outside them are they refused.
TEST_F(BuildTest, TextsAndCommentsMayHoldCharactersBeyondAscii) {
  WriteFile(root / "files" / "a.txt", "a");
  // The title as the installer's code page (850) holds it.
  const std::pair<const char*, const char*> cases[] = {
      {"title = \"Caf\u00e9\" # caf\u00e9\n", "Caf\x82"},
      {"# \u00e9 first\ntitle = 'Caf\u00e9'\n", "Caf\x82"},
      {"title = \"\\\"\u00e9\\\"\"\n", "\"\x82\""},
      {"title = \"\"\"Ca\"f\u00e9\"\"\"\n", "Ca\"f\x82"},
      {"title = '''Caf\u00e9'''''\n", "Caf\x82''"},
      {"title = \"\"\"\nCaf\u00e9\n\u00e9\"\"\"\n", "Caf\x82\n\x82"},
  };
  // Description finds the title even behind a comment line and drops its default, so no key is
  // given twice. Two results follow from TOML's rules: of five closing quotes the last three end
  // the text and two belong to it, and a line end directly behind the opening """ is dropped.
  for (const auto& [line, title] : cases) {
    SCOPED_TRACE(line);
    WriteFile(root / "INSTALLER.toml", Description({"", line, ""}));
    // The field holds code page bytes and not UTF-8: the two bytes of U+00E9 become the single
    // byte 0x82.
    EXPECT_EQ(ReadInstallerProject(root / "INSTALLER.toml").fields.title, title);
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
  // Blanks around the name go, a leading set in either case becomes one "SET ", and the variable
  // keeps its letters: "set  bookshelf" gives "SET bookshelf". LIBPATH is recognised in other
  // letter case too, and LibPath stays as it was written.
  for (const auto& [name, field] : cases) {
    SCOPED_TRACE(name);
    WriteFile(root / "INSTALLER.toml", Description({"", std::string("[[config.path]]\nname = \"") + name +
                                                            "\"\nvalue = \"%INSTALLPATH%\"\n", ""}));
    // The field joins statement and value with a comma, which is why a comma within a value is
    // refused elsewhere. The token is still in it here; the destination is known only when the
    // user installs.
    EXPECT_EQ(ReadInstallerProject(root / "INSTALLER.toml").fields.configPath, std::string(field) + ",%INSTALLPATH%");
  }
}

// A program or shadow whose file no package holds still makes a working
// installer: the build warns and goes on.
TEST_F(BuildTest, ObjectsWhoseFilesNoPackageInstallsAreWarnedAbout) {
  // Written here in mixed case, while the description says BIN\GADGET.EXE and bin\gadget.exe.
  // Neither may bring a warning, as OS/2 takes them for the same file.
  WriteFile(root / "files" / "bin" / "Gadget.exe", "g");
  WriteFile(root / "INSTALLER.toml",
            std::string("product = \"G\"\ntitle = \"G\"\ndestination = 'C:\\G'\n") +
                "[[folder]]\ntitle = \"Gadgets\"\nlocation = \"<WP_DESKTOP>\"\n"
                "[[program]]\ntitle = \"Gadget\"\nfile = 'BIN\\GADGET.EXE'\nicon = 'bin\\gadget.exe'\n"
                "location = \"<WP_DESKTOP>\"\n"
                "[[program]]\ntitle = \"Gone\"\nfile = 'gone.exe'\nicon = 'gone.ico'\nlocation = \"<WP_DESKTOP>\"\n"
                "[[shadow]]\ntitle = \"Read me\"\ntarget = 'readme.txt'\nlocation = \"<WP_DESKTOP>\"\n" + Base);
  MakeInstallerOptions options;
  options.stub = Stub;
  options.output = root / "out.exe";
  MakeInstallerReport report = MakeInstaller(root / "INSTALLER.toml", options);
  EXPECT_TRUE(fs::exists(options.output));
  // Ends the test on another count, because the lines below read three elements by index. It also
  // shows that the first program, whose file is there, was not warned about.
  ASSERT_EQ(report.warnings.size(), 3u);
  const std::string toml = (root / "INSTALLER.toml").string();
  // rfind with position 0 can match only at the very start, so a result of 0 means that the
  // warning begins with this text. What follows it is left open.
  EXPECT_EQ(report.warnings[0].rfind(toml + ":14:8: program[1].file: \"gone.exe\" is in no package", 0), 0u)
      << report.warnings[0];
  EXPECT_EQ(report.warnings[1].rfind(toml + ":15:8: program[1].icon: \"gone.ico\" is in no package", 0), 0u)
      << report.warnings[1];
  EXPECT_EQ(report.warnings[2].rfind(toml + ":19:10: shadow[0].target: \"readme.txt\" is in no package", 0), 0u)
      << report.warnings[2];
}

// Entries that build but would leave a broken installation are warned
// about: a path list nothing reads, an object placed in no folder.
TEST_F(BuildTest, EntriesThatWouldDoNothingAreWarnedAbout) {
  WriteFile(root / "files" / "a.txt", "a");
  const std::string head = "product = \"G\"\ntitle = \"G\"\ndestination = 'C:\\G'\n";
  // Its file is one that the package holds, so that no warning about an uninstalled file mixes
  // with those about the location.
  const std::string object = "[[program]]\ntitle = \"A\"\nfile = \"a.txt\"\n";
  struct Case {
    const char* what;
    std::string toml;                   // behind head, before Base
    std::vector<std::string> expected;  // the warnings behind the file's name
  };
  // Ends the warning about an unknown path list, from the list of known names on. It spells out
  // LIBPTH, so it fits only a case with that name.
  const std::string pathList =
      "(LIBPATH, PATH, DPATH, HELP, BOOKSHELF, GLOSSARY, INCLUDE, LIB, CLASSPATH, NLSPATH, LOCPATH, ULSPATH, "
      "EPMPATH, SMINCLUDE, IPFC, SOMIR); the installer would write SET LIBPTH=...; give set = true in the entry if "
      "that variable is meant";
  const std::string noObject = "; the installer would make no object, so give one such as location = \"<WP_DESKTOP>\"";
  // An empty list means that the description must build without a single warning. Those cases are
  // the counterparts of the faulty ones: the same odd name with set = true, known names in other
  // spellings, and a folder's id that differs only in letter case.
  const Case cases[] = {
      {"a misspelt path list", "[[config.path]]\nname = \"LIBPTH\"\nvalue = \"%INSTALLPATH%\"\n",
       {":5:8: config.path[0].name: \"LIBPTH\" is no path list OS/2 knows " + pathList}},
      {"a variable of one's own", "[[config.path]]\nname = \"LIBPTH\"\nvalue = \"%INSTALLPATH%\"\nset = true\n", {}},
      {"known path lists", "[[config.path]]\nname = \"help\"\nvalue = \"%INSTALLPATH%\"\n"
                           "[[config.path]]\nname = \"SET BOOKSHELF\"\nvalue = \"%INSTALLPATH%\"\n", {}},
      {"a misspelt desktop", object + "location = \"<WP_DESKTP>\"\n",
       {":7:12: program[0].location: \"<WP_DESKTP>\" is neither a standard desktop folder's id nor the id of a "
        "folder this description makes" + noObject}},
      {"no location", object, {":4:1: program[0].location: is not given" + noObject}},
      {"a folder made here, in other letter case",
       "[[folder]]\ntitle = \"F\"\nlocation = \"<WP_START>\"\nid = \"<G_FOLDER>\"\n" + object +
           "location = \"<g_folder>\"\n",
       {}},
      {"a program's id, which is no folder",
       object + "location = \"<WP_DESKTOP>\"\nid = \"<G_PROGRAM>\"\n"
                "[[shadow]]\ntitle = \"S\"\ntarget = \"a.txt\"\nlocation = \"<G_PROGRAM>\"\n",
       {":12:12: shadow[0].location: \"<G_PROGRAM>\" is neither a standard desktop folder's id nor the id of a "
        "folder this description makes" + noObject}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(root / "INSTALLER.toml", head + c.toml + Base);
    MakeInstallerOptions options;
    options.stub = Stub;
    options.output = root / "out.exe";
    std::vector<std::string> warnings = MakeInstaller(root / "INSTALLER.toml", options).warnings;
    // Cuts off the description's path, which each warning begins with, so that ":LINE:COLUMN:"
    // comes first as in the table.
    for (std::string& warning : warnings) warning.erase(0, (root / "INSTALLER.toml").string().size());
    // The lists are compared as a whole, so an extra warning, a lacking one or another order fails
    // the case.
    EXPECT_EQ(warnings, c.expected);
  }
}

// Identical input gives identical bytes; with SOURCE_DATE_EPOCH, also
// after the files were touched later than it.
TEST_F(BuildTest, BuildsAreReproducible) {
  WriteFile(root / "files" / "a.txt", "a");
  WriteFile(root / "INSTALLER.toml", Description({"", "", ""}));
  // Gives the directory and the file the same age. The directory has to be set as well, because
  // its own time changed when the file was created in it.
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
    // A SOURCE_DATE_EPOCH from the tester's surroundings is taken away first, and only then does
    // the case set its own. Otherwise the last case would build with a fixed time and its two
    // installers would not differ.
    std::string build = "env -u SOURCE_DATE_EPOCH " + c.environment + Quoted(Tarven) + " build " +
                        Quoted(root / "INSTALLER.toml") + " -o ";
    // Sets the times anew for every case, as the case before may have left them at 3 days. Both
    // builds of a case without a touch in between then see the same times.
    touch(30);
    ASSERT_EQ(Shell(build + Quoted(root / "first.exe") + " >/dev/null"), 0);
    // From 30 days ago to 3 is far more than the two-second steps of a DOS time, so the change
    // cannot be lost in rounding.
    if (c.touched) touch(3);
    ASSERT_EQ(Shell(build + Quoted(root / "second.exe") + " >/dev/null"), 0);
    // Compared to a bool, so that a failure does not print two whole installers. The case that
    // expects a difference gives the others their worth: it shows that file times do reach the
    // output when no epoch is set.
    EXPECT_EQ(ReadFile(root / "first.exe") == ReadFile(root / "second.exe"), c.same);
  }
}

// The same faults as seen from the command line: status 1, the reason on standard error and no
// output file. Standard error is written anew by each run, so every check reads only the message
// of the run before it.
TEST_F(BuildTest, CommandReportsAFaultAndRefusesAMarkedStub) {
  WriteFile(root / "files" / "a.txt", "a");
  const std::string named = "product = \"S\"\ntitle = \"S\"\ndestination = 'C:\\S'\n";
  WriteFile(root / "INSTALLER.toml", named + "version = \"1.0-beta\"\n" + Base);
  fs::path output = root / "out.exe";
  std::string build = Quoted(Tarven) + " build " + Quoted(root / "INSTALLER.toml") + " -o " + Quoted(output);
  EXPECT_EQ(Shell(build + " 2>" + Quoted(root / "err.txt")), 1);
  EXPECT_NE(ReadFile(root / "err.txt").find("version: holds '-' or ';'"), std::string::npos);
  EXPECT_FALSE(fs::exists(output));

  // The description is made faultless first, so that the stub is the only thing left to refuse.
  WriteFile(root / "INSTALLER.toml", named + Base);
  // The file is no program that could run; the refusal rests on the marker text that it holds. An
  // installer is found to have its settings by that marker, so a stub that brings one along would
  // make it ambiguous.
  WriteFile(root / "marked-stub", "MZ...TARVEN-HEADER...");
  EXPECT_EQ(Shell(build + " --stub " + Quoted(root / "marked-stub") + " 2>" + Quoted(root / "err.txt")), 1);
  EXPECT_NE(ReadFile(root / "err.txt").find("already holds the settings marker"), std::string::npos);
  EXPECT_FALSE(fs::exists(output));

  // A description that cannot be read is told with the reason.
  const std::pair<fs::path, std::string> unreadable[] = {
      {root / "nosuch.toml", ": cannot be read: No such file or directory\n"},
      {root / "files", ": cannot be read: it is a directory\n"},
  };
  for (const auto& [path, reason] : unreadable) {
    EXPECT_EQ(Shell(Quoted(Tarven) + " build " + Quoted(path) + " -o " + Quoted(output) + " 2>" +
                    Quoted(root / "err.txt")),
              1);
    // The whole of standard error is compared, so the reason must be the only thing said, and the
    // path must appear as it was given.
    EXPECT_EQ(ReadFile(root / "err.txt"), "tarven build: " + path.string() + reason);
  }
}

// An output written into one of its own sources, or named among them, is
// no member of itself: neither while it is written nor when it is made again.
// An installer never replaces a file of its own package.
TEST_F(BuildTest, AnOutputAmongItsSourcesIsNoMemberOfItself) {
  // The only file of the package. The build therefore counts one member, while ace a counts two,
  // the directory files and the file in it.
  WriteFile(root / "files" / "a.txt", "a");
  WriteFile(root / "INSTALLER.toml", std::string("product = \"S\"\ntitle = \"S\"\ndestination = 'C:\\S'\n") + Base);
  const std::string in = "cd " + Quoted(root) + " && " + Quoted(Tarven);
  struct Case {
    std::string command;  // run twice
    std::string said;     // by the second run
  } cases[] = {
      {in + " build INSTALLER.toml -o files/out.exe", "files/out.exe: 1 package(s), 1 member(s)"},
      {in + " ace a files/out.ace files -f", "files/out.ace: 2 member(s)"},
      {in + " ace a out.ace out.ace files -f", "out.ace: 2 member(s)"},
  };
  // The first two cases write into the directory that they pack. The third names the archive
  // itself as a source, which on the first run does not even exist yet.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // The outputs of the other cases have to go as well: a files/out.exe left from the first case
    // would be an ordinary file to ace a and raise its count to 3.
    for (const char* output : {"files/out.exe", "files/out.ace", "out.ace"}) fs::remove(root / output);
    // The second run finds the finished output of the first among its sources. It also overwrites
    // out.txt, so the count checked afterwards is the one from that run.
    for (int run = 0; run < 2; ++run)
      ASSERT_EQ(Shell(c.command + " >" + Quoted(root / "out.txt") + " 2>" + Quoted(root / "err.txt")), 0)
          << ReadFile(root / "err.txt");
    EXPECT_NE(ReadFile(root / "out.txt").find(c.said), std::string::npos) << ReadFile(root / "out.txt");
  }
  // A file of the product is no earlier installer: it is kept, and the build refused.
  EXPECT_EQ(Shell(in + " build INSTALLER.toml -o files/a.txt 2>" + Quoted(root / "err.txt")), 1);
  EXPECT_NE(ReadFile(root / "err.txt").find("-o: files/a.txt is a file of this package, which the installer would "
                                            "overwrite"),
            std::string::npos)
      << ReadFile(root / "err.txt");
  // The refusal must come before the file is opened for writing, or its content would be lost all
  // the same.
  EXPECT_EQ(ReadFile(root / "files" / "a.txt"), "a");
}

// Ctrl+C while the output is written leaves neither it nor its temporary
// file. strace delivers the interrupt as the permissions of the written
// file are set, the last step before it takes its name. (The leak checker
// of a sanitizer build cannot run under strace; the other tests run it.)
TEST_F(BuildTest, AnInterruptedWriteLeavesNoPartialFile) {
  // The interrupt has to arrive at one certain system call, which the test cannot bring about
  // without strace.
  if (Shell("command -v strace >/dev/null") != 0) GTEST_SKIP() << "strace is not installed";
  WriteFile(root / "files" / "a.txt", "a");
  WriteFile(root / "INSTALLER.toml", std::string("product = \"S\"\ntitle = \"S\"\ndestination = 'C:\\S'\n") + Base);
  // The injected signal comes with chmod or fchmodat, and -f follows child processes too. The
  // trace itself is of no interest and goes to /dev/null.
  const std::string interrupted = "cd " + Quoted(root) +
                                  " && ASAN_OPTIONS=detect_leaks=0 strace -f -o /dev/null -e trace=chmod,fchmodat -e inject=chmod,fchmodat:signal=INT " +
                                  Quoted(Tarven);
  const std::pair<std::string, const char*> cases[] = {
      {interrupted + " ace a out.ace files", "out.ace"},
      {interrupted + " build INSTALLER.toml -o out.exe", "out.exe"},
  };
  for (const auto& [command, output] : cases) {
    SCOPED_TRACE(command);
    // Also guards the method: if the program no longer made one of these calls, no interrupt would
    // come, the run would end with 0 and the test would fail here instead of passing without
    // having tested anything.
    EXPECT_NE(Shell(command + " >/dev/null 2>&1"), 0);
    EXPECT_FALSE(fs::exists(root / output));
    EXPECT_FALSE(fs::exists(root / (std::string(output) + ".partial")));
  }
}

// A disk that fills while the packages are packed is told as what it is,
// with the host's reason, and leaves no output; so is an output directory
// that does not exist. The file size limit stands in for a full disk.
TEST_F(BuildTest, WhatCannotBeWrittenIsToldWithTheReason) {
  // Must still be larger than the file size limit after packing, so it needs content that hardly
  // compresses; 300,000 equal bytes would shrink to almost nothing and fit.
  std::string noise(300000, '\0');
  unsigned seed = 1;
  // A linear congruential generator, the same on every run. The unsigned arithmetic wraps by
  // definition, and the top byte is taken because the low bits of such a generator repeat in short
  // cycles. The first step gives 1103527590, and shifted right by 24 that is 65.
  for (char& c : noise) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
  WriteFile(root / "files" / "noise.bin", noise);
  WriteFile(root / "INSTALLER.toml", std::string("product = \"S\"\ntitle = \"S\"\ndestination = 'C:\\S'\n") + Base);
  // Writing past the limit normally kills the process with SIGXFSZ. Ignored here, which the
  // started program inherits, the signal stays away and the write fails with "File too large", an
  // error the program can report. The 100 blocks are 512 or 1024 bytes each, depending on the
  // shell, so at most 102,400 bytes.
  const std::string limited = "trap '' XFSZ; ulimit -f 100; ";
  struct Case {
    const char* what;
    std::string command;  // its standard error goes to err.txt
    fs::path output;
    // The end of the message only, since the first case's message begins with the path of the
    // description.
    std::string said;
  } cases[] = {
      {"build onto a full disk",
       limited + Quoted(Tarven) + " build " + Quoted(root / "INSTALLER.toml") + " -o " + Quoted(root / "out.exe"),
       root / "out.exe",
       ":6:10: package[0].source: cannot pack it into a temporary file in " + root.string() +
           ": cannot write the archive: File too large\n"},
      {"ace a onto a full disk",
       limited + Quoted(Tarven) + " ace a " + Quoted(root / "out.ace") + " " + Quoted(root / "files"),
       root / "out.ace", "tarven ace a: cannot write the archive: File too large\n"},
      {"build into a directory that does not exist",
       Quoted(Tarven) + " build " + Quoted(root / "INSTALLER.toml") + " -o " + Quoted(root / "none" / "out.exe"),
       root / "none" / "out.exe",
       "tarven build: cannot write " + (root / "none" / "out.exe").string() + ": No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The parentheses make a subshell, so that the redirection covers the whole command line and
    // not just its last part.
    EXPECT_EQ(Shell("(" + c.command + ") 2>" + Quoted(root / "err.txt")), 1);
    std::string err = ReadFile(root / "err.txt");
    // Compares the last said.size() characters. A message shorter than that is taken whole, as the
    // subtraction would otherwise wrap round to a huge position and substr would throw.
    EXPECT_EQ(err.substr(err.size() > c.said.size() ? err.size() - c.said.size() : 0), c.said) << err;
    EXPECT_FALSE(fs::exists(c.output));
  }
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
  // Without this check, a refusal that is too broad would go unnoticed by the fault table, which
  // only asks that the bad cases are refused.
  EXPECT_NO_THROW(MakeInstaller(root / "INSTALLER.toml", options));
  EXPECT_TRUE(fs::exists(root / "out.exe"));
}
