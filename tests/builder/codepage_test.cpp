// The installer's code page: texts and members' names go from the
// description's UTF-8 into it, and what it lacks is refused by place.
#include <gtest/gtest.h>

#include <functional>

#include "builder/installerfile.h"
#include "builder/installerproject.h"
#include "builder/makeinstaller.h"
#include "core/installercodepage.h"
#include "tests/builder/hostfiles.h"
#include "tests/builder/referencedecoder.h"

namespace fs = std::filesystem;

namespace {

const fs::path Stub = fs::path(TARVEN_BIN_DIR) / "tarven-stub";

using CodePageBuild = ScratchTest;

std::string Description(const std::string& head, const std::string& title, const std::string& product = "Gadget") {
  return head + "product = \"" + product + "\"\ntitle = \"" + title + "\"\ndestination = 'C:\\GADGET'\n" +
         "[[package]]\nname = \"Dateien " + title + "\"\nsource = \"files\"\n";
}

// The extension record's value for the code page, read from the file.
unsigned RecordedCodePage(const std::string& file) {
  size_t at = file.rfind(ExtensionTag);
  ExtensionRecord record{};
  if (at == std::string::npos || !ParseExtensionRecord(file.data() + at, file.size() - at, &record)) return 0;
  return InstallerCodePage(&record);
}

// Builds work/INSTALLER.toml, makes work/system in systemCodePage, lets
// prepare put what is to be there, and installs the first package (into
// destination when one is given, typed in UTF-8) with its transcript in
// work/transcript.txt; the installer's exit code.
int BuildAndInstall(const fs::path& work, unsigned systemCodePage, const std::function<void()>& prepare,
                    const std::string& destination = "") {
  const std::string tarven = Quoted(TarvenProgram);
  fs::path system = work / "system";
  if (Shell(tarven + " build " + Quoted(work / "INSTALLER.toml") + " -o " + Quoted(work / "i.exe") + " >/dev/null && " +
            tarven + " system init " + Quoted(system) + " --codepage " + std::to_string(systemCodePage) +
            " >/dev/null") != 0)
    return -1;
  prepare();
  WriteFile(work / "script.txt",
            "press 256 260\nselect 305 306 0\npress 305 313\ncursor 311 312 0\npress 311 313\n" +
                (destination.empty() ? "" : "type 300 301 " + destination + "\n") +
                "press 300 304\npress 256 260\npress 256 260\n");
  return Shell("env TARVEN_SYSTEM=" + Quoted(system) + " TARVEN_DISPLAY=script:" + Quoted(work / "script.txt") +
               " TARVEN_TRANSCRIPT=" + Quoted(work / "transcript.txt") + " timeout 120 " + Quoted(work / "i.exe") +
               " </dev/null >/dev/null 2>&1");
}

struct RoundTrip {
  const char* head;      // the description's code page line
  std::string text;      // UTF-8, in the title, a package's name and a file's name
  std::string stored;    // the same in the code page's bytes
  unsigned codePage;
};

TEST_F(CodePageBuild, TextsAndNamesAreStoredInTheCodePage) {
  const RoundTrip cases[] = {
      {"", "\u00e4\u00f6\u00fc\u00df\u00e9\u00e8\u00e7\u00f1\u00c5\u00d8",
       "\x84\x94\x81\xe1\x82\x8a\x87\xa4\x8f\x9d", 850},
      {"codepage = 852\n", "\u0141\u00f3d\u017a", "\x9d\xa2" "d\xab", 852},
      {"codepage = 866\n", "\u0444\u0430\u0439\u043b", "\xe4\xa0\xa9\xab", 866},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.stored);
    fs::remove_all(root / "files");
    WriteFile(root / "files" / (c.text + ".txt"), "x");
    WriteFile(root / "INSTALLER.toml", Description(c.head, c.text));
    MakeInstallerOptions options;
    options.stub = Stub;
    options.output = root / "out.exe";
    MakeInstaller(root / "INSTALLER.toml", options);

    InstallerContents contents = ReadInstallerFile(options.output.string());
    EXPECT_EQ(contents.fields.title, c.stored);
    ASSERT_EQ(contents.packages.size(), 1u);
    EXPECT_EQ(contents.packages[0].name, "Dateien " + c.stored);
    std::string file = ReadFile(options.output);
    std::vector<unsigned char> archive(file.begin() + contents.packages[0].start,
                                       file.begin() + contents.packages[0].start + contents.packages[0].size);
    DecodedArchive decoded = DecodeArchive(archive);
    ASSERT_EQ(decoded.members.size(), 1u);
    EXPECT_EQ(decoded.members[0].name, c.stored + ".txt");
    EXPECT_EQ(RecordedCodePage(file), c.codePage);
  }
}

// Built, installed into a system of the same code page and shown: the
// host's names and the transcript are UTF-8, the log holds the code page's
// bytes, and an upper-case destination meets the lower-case directory
// already on the drive.
TEST_F(CodePageBuild, InstalledNamesAndShownTextsAreTheDescriptions) {
  const RoundTrip cases[] = {
      {"", "\u00e4\u00f6\u00fc\u00df\u00e9\u00e8\u00e7\u00f1\u00c5\u00d8",
       "\x84\x94\x81\xe1\x82\x8a\x87\xa4\x8f\x9d", 850},
      {"codepage = 852\n", "\u0141\u00f3d\u017a", "\x9d\xa2" "d\xab", 852},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.stored);
    fs::path work = root / std::to_string(c.codePage);
    WriteFile(work / "files" / (c.text + ".txt"), "x");
    // C:\ÜBER in either page, "über" on the drive already.
    std::string head = std::string(c.head) + "destination = 'C:\\\u00dcBER'\n";
    std::string description = Description(head, c.text, "G\u00e4dg\u00ebt");
    description.erase(description.find("destination = 'C:\\GADGET'\n"), 26);
    WriteFile(work / "INSTALLER.toml", description);
    fs::path system = work / "system";
    // The destination typed as the description gives it but for the case
    // of its letters.
    ASSERT_EQ(BuildAndInstall(
                  work, c.codePage, [&] { fs::create_directories(system / "drives" / "c" / "\u00fcber"); },
                  "C:\\\u00fcBer"),
              0)
        << ReadFile(work / "transcript.txt");
    EXPECT_TRUE(fs::exists(system / "drives" / "c" / "\u00fcber" / (c.text + ".txt")));
    // inspect tells the texts in UTF-8.
    ASSERT_EQ(Shell(Quoted(TarvenProgram) + " inspect " + Quoted(work / "i.exe") + " >" + Quoted(work / "inspect.txt")),
              0);
    ASSERT_EQ(Shell(Quoted(TarvenProgram) + " system --system " + Quoted(system) + " installed >" +
                    Quoted(work / "installed.txt")),
              0);
    // Columns line up by characters, not bytes: the product is 6 of them.
    EXPECT_EQ(ReadFile(work / "installed.txt"),
              "PRODUCT  VERSION  STATE        DESTINATION\n"
              "G\u00e4dg\u00ebt            complete     C:\\\u00fcBer\n");
    std::string inspected = ReadFile(work / "inspect.txt");
    EXPECT_NE(inspected.find("\ntitle        " + c.text + "\n"), std::string::npos) << inspected;
    EXPECT_NE(inspected.find("  0  Dateien " + c.text + ": "), std::string::npos) << inspected;
    // unpack names the host's files in UTF-8 from the installer's code
    // page, whatever system the machine has.
    ASSERT_EQ(Shell("TARVEN_SYSTEM=" + Quoted(work / "no system") + " " + Quoted(TarvenProgram) + " unpack -q " +
                    Quoted(work / "i.exe") + " -d " + Quoted(work / "unpacked")),
              0);
    EXPECT_TRUE(fs::exists(work / "unpacked" / ("0-Dateien " + c.text) / (c.text + ".txt")));
    EXPECT_FALSE(fs::exists(system / "drives" / "c" / "\u00dcBER"));
    std::string transcript = ReadFile(work / "transcript.txt");
    EXPECT_NE(transcript.find("\ntitle 256 " + c.text + "\n"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("Dateien " + c.text), std::string::npos) << transcript;
    std::string log;
    for (const auto& entry : fs::directory_iterator(system / "drives" / "c" / "OS2" / "INSTALL"))
      log += ReadFile(entry.path());
    EXPECT_NE(log.find("\\" + c.stored + ".txt\r\n"), std::string::npos) << log;
  }
}

// An installer of another code page than the system's: its texts and names
// go into the system's, and a name the system's cannot hold is refused in
// a box before anything of it is written.
TEST_F(CodePageBuild, AnotherCodePagesInstallerIsTakenIntoTheSystems) {
  fs::path work = root / "437";
  WriteFile(work / "files" / "\u00a5.txt", "x");  // ¥ is 0x9D in 437, 0xBE in 850
  WriteFile(work / "INSTALLER.toml", Description("codepage = 437\n", "Caf\u00e9 \u00a5"));
  ASSERT_EQ(BuildAndInstall(work, 850, [] {}), 0) << ReadFile(work / "transcript.txt");
  EXPECT_TRUE(fs::exists(work / "system" / "drives" / "c" / "GADGET" / "\u00a5.txt"));
  EXPECT_NE(ReadFile(work / "transcript.txt").find("\ntitle 256 Caf\u00e9 \u00a5\n"), std::string::npos)
      << ReadFile(work / "transcript.txt");

  work = root / "852";
  WriteFile(work / "files" / "\u0141\u00f3d\u017a.txt", "x");
  WriteFile(work / "INSTALLER.toml", Description("codepage = 852\n", "Gadget"));
  EXPECT_NE(BuildAndInstall(work, 850, [] {}), 0);
  EXPECT_NE(ReadFile(work / "transcript.txt")
                .find("Could not create C:\\\\GADGET\\\\?\u00f3d?.txt: the system's code page 850 has no letter "
                      "for a character of its name."),
            std::string::npos)
      << ReadFile(work / "transcript.txt");
  EXPECT_TRUE(fs::is_empty(work / "system" / "drives" / "c" / "GADGET"));
}

struct Refusal {
  const char* what;
  std::string head;
  std::string title;
  std::string fileName;
  std::string expected;  // behind "ROOT/"
};

TEST_F(CodePageBuild, WhatTheCodePageLacksIsRefusedByPlace) {
  const Refusal cases[] = {
      {"a character only another page has", "", "\u0141\u00f3d\u017a", "a.txt",
       "INSTALLER.toml:2:9: title: holds '\u0141' (U+0141), which code page 850 lacks; code page 852 has it "
       "(codepage = 852 in the description)"},
      {"a character no code page has", "codepage = 852\n", "\u5c0f\u5de5\u5177", "a.txt",
       "INSTALLER.toml:3:9: title: holds '\u5c0f' (U+5C0F), which code page 852 lacks; no OS/2 code page has "
       "it, so write the text without it"},
      {"a file name", "", "Gadget", "\u5c0f.txt",
       "INSTALLER.toml:6:10: package[0].source: \"\u5c0f.txt\": the name holds '\u5c0f' (U+5C0F), which code "
       "page 850 lacks; no OS/2 code page has it, so rename the file"},
      {"a code page OS/2 does not have", "codepage = 1252\n", "Gadget", "a.txt",
       "INSTALLER.toml:1:12: codepage: 1252 is no OS/2 code page the installer knows; give one of 437, 850, "
       "852, 857, 860, 863, 865 and 866"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root / "files");
    WriteFile(root / "files" / c.fileName, "x");
    WriteFile(root / "INSTALLER.toml", Description(c.head, c.title));
    MakeInstallerOptions options;
    options.stub = Stub;
    options.output = root / "out.exe";
    try {
      MakeInstaller(root / "INSTALLER.toml", options);
      ADD_FAILURE() << "built";
    } catch (const ProjectError& e) {
      std::string message = e.what();
      EXPECT_EQ(message, (root / c.expected).string());
    }
    EXPECT_FALSE(fs::exists(options.output));
  }
}

// The builder's checks of the packages' names see them as the installer
// will store them: case folded as the code page folds it, lengths in its
// bytes, objects matched against the stored names; and they name files as
// the host spells them.
TEST_F(CodePageBuild, PackageChecksSeeNamesInTheCodePage) {
  struct Case {
    const char* what;
    std::vector<std::string> files;
    std::string extra;     // behind the description
    std::string expected;  // the error behind "ROOT/", or the one warning; "" when neither
    bool refused;
  };
  std::string atTheLimit;
  for (int i = 0; i < 49; ++i) atTheLimit += "\u00e4";
  atTheLimit += "/" + std::string(199, 'n');
  const Case cases[] = {
      {"names differing only in the case of a letter beyond ASCII", {"\u00fcber.txt", "\u00dcBER.txt"}, "",
       "INSTALLER.toml:6:10: package[0].source: \"\u00dcBER.txt\" and \"\u00fcber.txt\" differ only in letter case, "
       "which OS/2 does not tell apart; rename or remove one of them",
       true},
      {"an object's file in another case", {"\u00fcber.txt"},
       "[[shadow]]\ntitle = \"Lies\"\ntarget = \"\u00dcBER.TXT\"\nlocation = \"<WP_DESKTOP>\"\n", "", false},
      {"an object's file no package has", {"\u00fcber.txt"},
       "[[shadow]]\ntitle = \"Lies\"\ntarget = \"\u00f6l.txt\"\nlocation = \"<WP_DESKTOP>\"\n",
       "INSTALLER.toml:9:10: shadow[0].target: \"\u00f6l.txt\" is in no package; the object will point at a file "
       "the installer does not install",
       false},
      // 10 characters of "C:\\GADGET\\" and 249 of name: 259, the most
      // OS/2 takes, though the UTF-8 spelling is longer.
      {"a path at the limit in the code page's bytes", {atTheLimit}, "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root / "files");
    for (const std::string& name : c.files) WriteFile(root / "files" / name, "x");
    WriteFile(root / "INSTALLER.toml", Description("", "Gadget") + c.extra);
    MakeInstallerOptions options;
    options.stub = Stub;
    options.output = root / "out.exe";
    try {
      MakeInstallerReport report = MakeInstaller(root / "INSTALLER.toml", options);
      EXPECT_FALSE(c.refused);
      std::string warnings;
      for (const std::string& warning : report.warnings) warnings += warning;
      EXPECT_EQ(warnings, c.expected.empty() ? "" : (root / c.expected).string());
    } catch (const ProjectError& e) {
      EXPECT_TRUE(c.refused) << e.what();
      EXPECT_EQ(std::string(e.what()), (root / c.expected).string());
    }
  }
}

}  // namespace
