// The packages list of an installer whose description marks packages: a
// selected package's line opens marked, a required package's line opens
// marked and stays so whatever the script unmarks, and the lines show the
// packages' sizes. An installer made without the keys opens as before.
#include "tests/builder/samplefields.h"
#include "builder/installer.h"
#include "builder/payloadcheck.h"
#include "platform/emu.h"
#include "tests/e2e/harness.h"

namespace {

InstallerPackage Package(const std::string& name, const std::string& file, bool selected, bool required) {
  InstallerPackage package;
  package.name = name;
  std::string archive = StoredAceArchive({{file, std::string(3000, 'x')}});
  package.archive.assign(archive.begin(), archive.end());
  package.memberCount = 1;
  package.selected = selected;
  package.required = required;
  package.unpackedSize = 3000;
  return package;
}

// Base required, Extras selected, Docs neither; with or without the
// extension record that tells so.
std::string MarkedPayload(bool withExtension) {
  std::vector<InstallerPackage> packages = {Package("Base", "base.txt", false, true),
                                            Package("Extras", "extras.txt", true, false),
                                            Package("Docs", "docs.txt", false, false)};
  std::vector<unsigned char> image = BuildInstallerImage({}, SampleInstallerFields(), packages);
  std::string payload(image.begin(), image.end());
  if (!withExtension) return payload;
  PayloadCheck check = StartPayloadCheck(0, SampleInstallerFields(), packages);
  TakePayloadBytes(check, image.data(), image.size());
  return payload + ExtensionRecordFor(check, {}, packages);
}

class PackageMarks : public InstallerTest {};

TEST_F(PackageMarks, RequiredLinesStayMarkedAndSelectedOnesOpenMarked) {
  struct Case {
    const char* what;
    bool withExtension;
    std::vector<std::string> inDialog;  // steps between the list's opening and OK
    std::vector<std::string> opened;    // the program's marks and lines as the list opens
    const char* installed;              // of base, extras, docs: 1 installed
  } cases[] = {
      {"as the list opens", true, {},
       {"item 305 306 Base (3 KB)", "item 305 306 Extras (3 KB)", "item 305 306 Docs (3 KB)", "select 305 306 0 1",
        "select 305 306 1 1"},
       "110"},
      {"a script's selection without the required line", true, {"select 305 306 2"}, {}, "101"},
      {"Deselect All", true, {"press 305 309"}, {}, "100"},
      {"made without the keys", false, {"select 305 306 2"},
       {"item 305 306 Base", "item 305 306 Extras", "item 305 306 Docs"}, "001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(system);
    ASSERT_EQ(EmuInitSystem(system.c_str(), 'C'), 1);
    EmuUseSystem(system.c_str());
    std::vector<std::string> steps = Steps({"press 256 260"}, c.inDialog);
    steps = Steps(steps, {"press 305 313", "cursor 311 312 0", "press 311 313", "press 300 304", "press 256 260",
                          "press 256 260"});
    RunResult run = Install(MarkedPayload(c.withExtension), steps);

    EXPECT_EQ(run.exitCode, 0) << run.transcript;
    if (!c.opened.empty()) {
      std::vector<std::string> opened;
      for (const std::string& line : Lines(run.transcript, "")) {
        if (line == "dialog-open 305") break;
        if (line.rfind("item 305 ", 0) == 0 || line.rfind("select 305 ", 0) == 0) opened.push_back(line);
      }
      EXPECT_EQ(opened, c.opened);
    }
    const char* files[] = {"C:\\SAMPLE\\base.txt", "C:\\SAMPLE\\extras.txt", "C:\\SAMPLE\\docs.txt"};
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Exists(files[k]), c.installed[k] == '1') << files[k];
  }
}

}  // namespace
